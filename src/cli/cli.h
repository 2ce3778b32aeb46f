#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

// The headless front end: runs one command with the arguments after the program name and
// returns the exit status. main() passes the build's variant code.
int runCli(const std::vector<std::string>& args, int variantCode, std::ostream& out, std::ostream& err);

// Where a command writes machine-readable output (JSON): its bytes are escaped by their own
// format's rules and reach the stream runCli was given as they are, past the escaping of
// terminal controls that every other text of the CLI passes.
std::ostream& machineOutput(std::ostream& out);

} // namespace mosaicor
