#include <iostream>

#include "build_variant.h"
#include "cli/cli.h"

int main(int argc, char** argv) {
    return mosaicor::runCli(std::vector<std::string>(argv + 1, argv + argc), mosaicor::kBuildVariant, std::cout,
                            std::cerr);
}
