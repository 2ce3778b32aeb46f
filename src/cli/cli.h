#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosaicor {

// The headless front end: runs one command with the arguments after the program name and
// returns the exit status. main() passes the build's variant code.
int runCli(const std::vector<std::string>& args, int variantCode, std::ostream& out, std::ostream& err);

// What main() runs: the variant is the build's (buildVariant), or, in a build for every
// variant (buildVariant empty), the one the program's name ("mosaicor-cli-10") or a --variant N
// before the command names; each variant then keeps its own program directory.
// executableDirectory: where the program lies (see chooseProgramDirectory).
int runCliProgram(std::string_view programPath, std::vector<std::string> args, std::optional<int> buildVariant,
                  const std::filesystem::path& executableDirectory, std::ostream& out, std::ostream& err);

// The commands' names in the order --help lists them.
std::vector<std::string_view> cliCommandNames();

// Where a command writes machine-readable output (JSON, CSV): its bytes are escaped by their
// own format's rules and reach the stream runCli was given as they are, past the escaping of
// terminal controls that every other text of the CLI passes.
std::ostream& machineOutput(std::ostream& out);

} // namespace mosaicor
