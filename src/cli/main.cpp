#include <iostream>
#include <unistd.h>

#include "build_variant.h"
#include "cli/cli.h"
#include "cli/mbus_cmd.h"
#include "core/project/program_dirs.h"

int main(int argc, char** argv) {
    // A scan keeps a status line on a terminal, never in output that goes to a pipe or a file.
    if (::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1) mosaicor::setScanStatusStream(&std::cerr);
    return mosaicor::runCliProgram(argc > 0 ? argv[0] : "", std::vector<std::string>(argv + 1, argv + argc),
                                   mosaicor::kBuildVariant, mosaicor::executableDirectory(), std::cout, std::cerr);
}
