#include <iostream>
#include <unistd.h>

#include "build_variant.h"
#include "cli/cli.h"
#include "cli/mbus_cmd.h"

int main(int argc, char** argv) {
    // A scan keeps a status line on a terminal, never in output that goes to a pipe or a file.
    if (::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1) mosaicor::setScanStatusStream(&std::cerr);
    return mosaicor::runCli(std::vector<std::string>(argv + 1, argv + argc), mosaicor::kBuildVariant, std::cout,
                            std::cerr);
}
