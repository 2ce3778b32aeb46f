#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/program_dirs.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The variant a program serves, fixed at its start. A build for one variant serves that one.
// A build for every variant (the installed package) takes it from the program's name
// ("mosaicor-25", "mosaicor-cli-1018") or from --variant N; with neither, the windows ask the
// user and the CLI refuses to start.
struct StartVariant {
    std::optional<int> code; // nothing: every variant is served and none was named
    std::string fault;       // why the start is refused; empty when it is not
};

// buildVariant: the build's code, nothing for a build of every variant. programPath: how the
// program was started (argv[0]); programBase: "mosaicor" or "mosaicor-cli". option: the
// value given to --variant.
StartVariant startVariant(std::optional<int> buildVariant, std::string_view programPath, std::string_view programBase,
                          const std::optional<std::string>& option);

// The chooser's list: every variant in the table's order, the last one chosen first.
std::vector<int> chooserOrder(std::optional<int> lastChoice);
// Whether the text typed into the chooser's search box is in the variant's code, tool code
// or description, regardless of case.
bool chooserMatches(const Variant& variant, std::string_view search);

// Where the chooser remembers the last choice: beside the variants' program directories,
// whatever MOSAICOR_HOME says. Nothing without a place for it.
std::optional<std::filesystem::path> lastChoiceFile(const std::filesystem::path& executableDirectory,
                                                    DirectoryEnvironment environment);
std::optional<int> readLastChoice(const std::filesystem::path& file);
bool writeLastChoice(const std::filesystem::path& file, int code);

} // namespace mosaicor
