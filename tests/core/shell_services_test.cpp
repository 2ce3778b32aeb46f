/*
 * Covers several services used by the shell. These are whether SNMP steps are enabled for a
 * variant given ParGen.xml, the rule for comparing version answers and the paths used for update
 * queries, and the splitting of parameters and waiting done by startProgram. Each test builds its
 * inputs on its own, and only the SNMP test shares a temporary directory across its cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/net/process.h"
#include "core/project/update_check.h"
#include "core/tables/snmp_steps.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

using namespace std::chrono_literals;

TEST(SnmpSteps, FollowTheMapTypeOrMapMode) {
    testing::TempDir dir;
    struct Case {
        int code;
        const char* content; // nullptr: no ParGen.xml
        bool enabled;
    };
    // Codes 18 and 19 follow SNMP_MapType. With no file, or a malformed one, they count as 1 and
    // are enabled; 0, 2, a word or a missing element turn them off. Codes 30 and 1018 are always
    // on. Code 21 follows SNMP_MAP, which must read "variable" ignoring case and trailing space;
    // with no file or a malformed one it is off.
    const Case cases[] = {
        {18, nullptr, true},
        {18, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", true},
        {18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", false},
        {19, "<Par_Gen><SNMP_MapType>2</SNMP_MapType></Par_Gen>", false},
        {18, "<Par_Gen><SNMP_MapType>one</SNMP_MapType></Par_Gen>", false},
        {18, "<Par_Gen></Par_Gen>", false},
        {18, "<Par_Gen><SNMP_MapType>1</Par_Gen>", true}, // unreadable counts as 1
        {30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", true},
        {1018, nullptr, true},
        {21, "<Par_Gen><SNMP_MAP>variable </SNMP_MAP></Par_Gen>", true},
        {21, "<Par_Gen><SNMP_MAP>Fixed</SNMP_MAP></Par_Gen>", false},
        {21, "<Par_Gen></Par_Gen>", false},
        {21, nullptr, false},
        {21, "<Par_Gen><SNMP_MAP>VARIABLE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + (c.content ? c.content : "(none)"));
        // The file is removed before every case so that a case with nullptr really has no file.
        std::filesystem::remove(dir / "ParGen.xml");
        if (c.content) testing::writeFile(dir / "ParGen.xml", c.content);
        EXPECT_EQ(snmpStepsEnabled(*Variant::fromCode(c.code), dir / "ParGen.xml"), c.enabled);
    }
}

TEST(UpdateCheck, VersionRule) {
    struct Case {
        const char* answer;
        const char* program;
        bool newer;
    };
    // The answer may carry a "VER. " prefix in either case, plus surrounding spaces or CRLF.
    // versionNumber turns "1.004" into 1004, which is larger than 1003 and so newer. "0.000" gives
    // 0. An answer that cannot be read, is empty or has fewer than three decimals is never newer.
    const Case cases[] = {
        {"VER. 1.004", "1.003", true},       {"ver. 1.003 ", "1.003", false},
        {"VER. 0.000", "1.003", false},      {"1.010", "1.003", true},
        {"VER. a.bcd", "1.003", false},      {"", "1.003", false},
        {"  VER. 2.000\r\n", "1.816", true}, {"VER. 1.8", "1.003", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(isNewerVersion(c.answer, c.program), c.newer);
    }
    EXPECT_EQ(versionNumber("VER. 1.005"), 1005);
    EXPECT_EQ(versionNumber("1.005"), 1005);
}

TEST(UpdateCheck, PathsAndOemIdentity) {
    const Variant v25 = *Variant::fromCode(25);
    // Each path is built from the variant, and the three paths use different capitalisation of the
    // leading directory. Code 2004 queries the same software name as code 200 and reports its own
    // fixed version.
    EXPECT_EQ(versionQueryPath(v25), "/home/download/GetversionSW.asp?nomesw=TX-225");
    EXPECT_EQ(downloadPath(v25), "/Home/download/download.asp#GX-225");
    EXPECT_EQ(homePagePath(v25), "/HOME/default.asp?frompg=TX-225");
    const Variant v2004 = *Variant::fromCode(2004);
    EXPECT_EQ(versionQueryPath(v2004), "/home/download/GetversionSW.asp?nomesw=TX-200");
    EXPECT_EQ(updateIdentity(v2004).version, "1.114");
}

TEST(StartProgram, SplitsParametersLikeACommandLine) {
    // Double quotes group text containing spaces, backslashes are kept as they are, an empty pair
    // of quotes gives an empty argument, and runs of spaces separate arguments.
    EXPECT_EQ(splitParameters(R"(-a "C:\My Dir\x.bin"  b "")"),
              (std::vector<std::string>{"-a", R"(C:\My Dir\x.bin)", "b", ""}));
    EXPECT_TRUE(splitParameters("   ").empty());
}

TEST(StartProgram, WaitsForTheEndOrTheTimeOutAndLeavesItRunning) {
    testing::TempDir dir;
    int idleCalls = 0;
    ProgramOptions options;
    options.idle = [&] { ++idleCalls; };
    // A non-zero exit status still counts as Ended. A program that does not exist gives NotStarted
    // rather than an exception.
    EXPECT_EQ(startProgram("/bin/sh", "-c \"exit 3\"", options), ProgramWait::Ended);
    EXPECT_EQ(startProgram(dir / "missing-updater", "", options), ProgramWait::NotStarted);

    // The shell sleeps 0.6 s while the time-out is 200 ms, so startProgram must return TimedOut
    // well before 550 ms. While it waits it must call idle repeatedly. Afterwards the marker file
    // must appear within a 2 s poll (100 × 20 ms), which shows the child was left running.
    options.timeout = 200ms;
    const auto marker = dir / "still-running";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(startProgram("/bin/sh", "-c \"sleep 0.6; touch '" + marker.string() + "'\"", options),
              ProgramWait::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 550ms);
    EXPECT_GT(idleCalls, 5);
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the program was not stopped at the time-out";
}

} // namespace
} // namespace mosaicor
