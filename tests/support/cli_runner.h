/*
 * Gives CLI tests an in-process run of runCli over a temporary home, capturing exit status,
 * standard output and standard error as strings.
 */
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "temp_dir.h"

namespace mosaicor::testing {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the CLI in-process over a fresh program directory.
class CliTestBase : public ::testing::Test {
protected:
    CliRun run(std::vector<std::string> args, int code = 25) {
        // Prepending --home keeps each run inside this test's directory; code is passed on to
        // runCli, 25 unless given.
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        const int status = runCli(args, code, out, err);
        return {status, out.str(), err.str()};
    }
    std::filesystem::path project(const std::string& name = "P") const { return home / "PROJECTS" / name; }

    TempDir home;
};

} // namespace mosaicor::testing
