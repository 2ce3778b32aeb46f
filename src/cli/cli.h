#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mosaicor {

// The headless front end: runs one command with the arguments after the program name and
// returns the exit status. main() passes the build's variant code.
int runCli(const std::vector<std::string>& args, int variantCode, std::ostream& out, std::ostream& err);

} // namespace mosaicor
