#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace mosaicor::testing {

// The independent checkers of the description files, run as the engineering tools would
// read the files. A test skips, saying why, where a checker's tools are not installed.
struct CheckerRun {
    int status = -1;
    std::string output; // stdout and stderr
};

inline bool toolInstalled(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The first of the tools that is missing, if any.
inline std::optional<std::string> missingTool(const std::vector<std::string>& tools) {
    if (!std::filesystem::exists(std::filesystem::path(MOSAICOR_SHARED_DIR) / "validators"))
        return std::string(MOSAICOR_SHARED_DIR) + "/validators";
    for (const std::string& tool : tools)
        if (!toolInstalled(tool)) return tool;
    return std::nullopt;
}

inline CheckerRun runChecker(const std::string& interpreter, const std::string& script,
                             const std::filesystem::path& file) {
    const std::string command = interpreter + " '" +
                                (std::filesystem::path(MOSAICOR_SHARED_DIR) / "validators" / script).string() + "' '" +
                                file.string() + "' 2>&1";
    CheckerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace mosaicor::testing
