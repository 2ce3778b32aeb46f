/*
 * Tests the GSD step of the two PROFIBUS slave variants: readGsdLengths takes the input and output
 * sizes from ParGen.xml, crossing them on variant 23, and writeGsd renders and writes the file
 * from those sizes. The kGoldens table drives three tests: a byte-for-byte comparison of the
 * written file, a check of the goldens' own layout, and a run of the external gsd_check.py, whose
 * module lines checked() parses back into Module values. The other tests cover faults in the
 * parameters file, the target name, which variants have the step, and a failed write. Checker
 * tests are skipped when python3 is missing.
 */
#include <gtest/gtest.h>

#include "fault_text.h"

#include <regex>

#include "checkers.h"
#include "core/descr/gsd.h"
#include "temp_dir.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Dereferences the result of fromCode without a check, so callers must pass a code it knows.
Variant variant(int code) { return *Variant::fromCode(code); }

fs::path golden(const std::string& name) { return fs::path(MOSAICOR_TEST_DATA) / "gsd" / name; }

// A minimal ParGen.xml with the two size elements as raw text, so tests can pass non-numbers,
// hexadecimal or empty values.
std::string parGen(const std::string& in, const std::string& out) {
    return "<Par_Gen><PROFIBUS_SLAVE_ID_DEV>10</PROFIBUS_SLAVE_ID_DEV><PROFIBUS_SLAVE_NB_IN>" + in +
           "</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>" + out + "</PROFIBUS_SLAVE_NB_OUT></Par_Gen>";
}

// One module as the checker reports it: its cfg text and the input and output bytes decoded from
// it. The defaulted == lets whole module lists be compared.
struct Module {
    std::string cfg;
    int in;
    int out;
    friend bool operator==(const Module&, const Module&) = default;
};

struct GoldenCase {
    const char* file;
    int code;
    const char* nbIn; // PROFIBUS_SLAVE_NB_IN and _NB_OUT of ParGen.xml
    const char* nbOut;
    GsdLengths lengths; // as the master sees them
    std::vector<Module> modules;
};

// Sizes split into modules of at most 64 bytes, with inputs first: 100 input bytes give 64 and 36,
// and 65 output bytes give 64 and 1. Variant 23 swaps the sides, so NB_IN 10 and NB_OUT 20 reach
// the master as 20 input and 10 output bytes.
const GoldenCase kGoldens[] = {
    {"variant3_in100_out0.gsd",
     3,
     "100",
     "0",
     {100, 0},
     {{"0x42,0x3F,0x00,0x01", 64, 0}, {"0x42,0x23,0x00,0x02", 36, 0}}},
    {"variant3_in64_out65.gsd",
     3,
     "64",
     "65",
     {64, 65},
     {{"0x42,0x3F,0x00,0x01", 64, 0}, {"0x82,0x3F,0x00,0x02", 0, 64}, {"0x82,0x00,0x00,0x03", 0, 1}}},
    {"variant3_in0_out1.gsd", 3, "0", "1", {0, 1}, {{"0x82,0x00,0x00,0x01", 0, 1}}},
    {"variant3_in65_out1.gsd",
     3,
     "65",
     "1",
     {65, 1},
     {{"0x42,0x3F,0x00,0x01", 64, 0}, {"0x42,0x00,0x00,0x02", 1, 0}, {"0x82,0x00,0x00,0x03", 0, 1}}},
    {"variant23_in10_out20.gsd",
     23,
     "10",
     "20",
     {20, 10},
     {{"0x42,0x13,0x00,0x01", 20, 0}, {"0x82,0x09,0x00,0x02", 0, 10}}},
};

// The step end to end: sizes read from the project, the file written, byte for byte.
TEST(GsdFile, MatchesTheGoldenFiles) {
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.file);
        testing::TempDir dir;
        testing::writeFile(dir / "ParGen.xml", parGen(c.nbIn, c.nbOut));
        // The read must carry no fault before its lengths are used for writing.
        const GsdLengthRead read = readGsdLengths(variant(c.code), dir / "ParGen.xml");
        ASSERT_FALSE(read.fault);
        EXPECT_EQ(read.lengths, c.lengths);
        // writeGsd returns a fault that is empty on success.
        ASSERT_FALSE(writeGsd(variant(c.code), read.lengths, dir / "out.gsd"));
        EXPECT_EQ(testing::readFile(dir / "out.gsd"), testing::readFile(golden(c.file)));
    }
}

// The goldens themselves against the format rules: CR LF everywhere, the header box of
// 85-character lines, the keywords of the sizes and one slot per module.
TEST(GsdFile, GoldenFilesKeepTheFormat) {
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.file);
        const std::string text = testing::readFile(golden(c.file));
        ASSERT_FALSE(text.empty());
        // Matches any LF not preceded by CR. An LF at the very start would escape this pattern,
        // but the first line must be ";\r" anyway.
        EXPECT_FALSE(std::regex_search(text, std::regex("[^\r]\n"))) << "a line ends without CR";
        // linesOf keeps the CR at each line's end, as the ";\r" check shows, so 86 below means 85
        // characters plus CR.
        const std::vector<std::string> lines = testing::linesOf(text);
        EXPECT_EQ(lines[0], ";\r");
        // Entries 1 through 20 form the header box; the message prints one-based line numbers.
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].size(), 86u) << "line " << i + 1;
        // Only the agent variant 23 differs, in the function line and in the order number.
        const bool agent = c.code == 23;
        EXPECT_EQ(lines[14],
                  agent ? ";* Function:       PROFIBUS Slave / SNMP Agent - Converter                          *\r"
                        : ";* Function:       PROFINET / PROFIBUS Slave - Converter                            *\r");
        EXPECT_EQ(lines[17].substr(0, 27), agent ? ";* Order Number : GX-223-A1" : ";* Order Number : GX-203-A1");
        EXPECT_EQ(lines[23], "#Profibus_DP\r");
        // For the 64/65 golden, the size block reads Max_Module=3 and Max_Data_Len=129.
        const std::string n = std::to_string(c.modules.size());
        EXPECT_NE(text.find("\r\nMax_Module=" + n + "\r\nModul_Offset=1\r\nMax_Input_Len=" +
                            std::to_string(c.lengths.input) + "\r\nMax_Output_Len=" + std::to_string(c.lengths.output) +
                            "\r\nMax_Data_Len=" + std::to_string(c.lengths.input + c.lengths.output) + "\r\n"),
                  std::string::npos);
        // The slot list ends on the slot of the last module, e.g. Slot(3) = "Slot 3" 3 3.
        // EndSlotDefinition and three CR LF follow, and they must also end the file.
        EXPECT_NE(
            text.find("Slot(" + n + ") = \"Slot " + n + "\" " + n + " " + n + "\r\nEndSlotDefinition\r\n\r\n\r\n"),
            std::string::npos);
        EXPECT_TRUE(text.ends_with("EndSlotDefinition\r\n\r\n\r\n"));
    }
}

// What an independent GSD parser makes of a file: its verdict, the modules it finds with
// their identifier bytes decoded to input and output bytes, and its complaints.
struct CheckerView {
    // Exit status and full output of the checker run.
    testing::CheckerRun run;
    std::vector<Module> modules;
    // Number of output lines that contain ERROR.
    int errors = 0;
};

CheckerView checked(const fs::path& file) {
    // Matches an indented, quoted module name followed by "cfg <bytes> in <n> out <m>" and
    // captures the three values. Anything after them is ignored.
    static const std::regex moduleLine("\\s+\"[^\"]*\"\\s+cfg (\\S+)\\s+in (\\d+) out (\\d+).*");
    CheckerView view{testing::runChecker("python3", "gsd_check.py", file), {}, 0};
    for (const std::string& line : testing::linesOf(view.run.output)) {
        std::smatch m;
        if (std::regex_match(line, m, moduleLine)) view.modules.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
        // Tested on every line, module lines included, so an ERROR anywhere is counted.
        if (line.find("ERROR") != std::string::npos) ++view.errors;
    }
    return view;
}

TEST(GsdFile, GoldenFilesPassTheGsdChecker) {
    // The checker is a Python script, so without python3 the test is skipped rather than failed.
    if (const auto missing = testing::missingTool({"python3"}))
        GTEST_SKIP() << *missing << " is not installed: the GSD checker cannot run";
    for (const GoldenCase& c : kGoldens) {
        SCOPED_TRACE(c.file);
        const CheckerView view = checked(golden(c.file));
        EXPECT_EQ(view.run.status, 0) << view.run.output;
        EXPECT_EQ(view.errors, 0) << view.run.output;
        EXPECT_EQ(view.modules, c.modules) << view.run.output;
        // The checker's summary must repeat the sizes as the master sees them.
        EXPECT_NE(view.run.output.find("Max_Input_Len " + std::to_string(c.lengths.input) + ", Max_Output_Len " +
                                       std::to_string(c.lengths.output) + ")"),
                  std::string::npos)
            << view.run.output;
    }
}

// Every file the step can write passes: one side empty, module edges, the largest sizes.
TEST(GsdFile, GeneratedFilesPassTheGsdChecker) {
    if (const auto missing = testing::missingTool({"python3"}))
        GTEST_SKIP() << *missing << " is not installed: the GSD checker cannot run";
    struct Case {
        int code;
        GsdLengths lengths;
        std::size_t modules;
    };
    // Module counts follow the 64-byte split on each side. 0/244 gives 64, 64, 64 and 52, which is
    // four modules. 128/129 gives 2 + 3 = 5, 63/64 gives 1 + 1 = 2, and 244/244 gives 4 + 4 = 8.
    const Case cases[] = {
        {3, {1, 0}, 1}, {23, {0, 244}, 4}, {3, {128, 129}, 5}, {23, {63, 64}, 2}, {3, {244, 244}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + ": " + std::to_string(c.lengths.input) + "/" +
                     std::to_string(c.lengths.output));
        testing::TempDir dir;
        ASSERT_FALSE(writeGsd(variant(c.code), c.lengths, dir / "out.gsd"));
        const CheckerView view = checked(dir / "out.gsd");
        EXPECT_EQ(view.run.status, 0) << view.run.output;
        EXPECT_EQ(view.errors, 0) << view.run.output;
        // The decoded module sizes must add back up to the requested lengths.
        int in = 0;
        int out = 0;
        for (const Module& m : view.modules) {
            in += m.in;
            out += m.out;
        }
        EXPECT_EQ(view.modules.size(), c.modules) << view.run.output;
        EXPECT_EQ((GsdLengths{in, out}), c.lengths) << view.run.output;
    }
}

TEST(GsdFile, SizesOfZeroGiveNoModulesAndAnEmptySlotList) {
    // gsdText builds the text without writing it. Unlike readGsdLengths, which rejects two zero
    // sizes, it accepts {0, 0} and emits an empty module list.
    const std::string text = gsdText(variant(3), {0, 0});
    EXPECT_NE(text.find("\r\nMax_Module=0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Module=\""), std::string::npos);
    EXPECT_TRUE(text.ends_with(";==== Module-Definition-List ==================================================\r\n"
                               ";==============================================================================\r\n"
                               "\r\n\r\n\r\nSlotDefinition\r\nEndSlotDefinition\r\n\r\n\r\n"));
}

TEST(GsdFile, SizesComeFromTheParametersFile) {
    struct Case {
        const char* name;
        int code;
        std::optional<std::string> parGen; // nullopt: no ParGen.xml
        GsdLengths lengths;
        int faultEntry;            // -1: none; 0: a fixed text
        const char* faultText{""}; // part of the fixed text
    };
    const std::string bothZero = "ParGen.xml: PROFIBUS_SLAVE_NB_IN and PROFIBUS_SLAVE_NB_OUT are both 0";
    // The cases pin down the reading rules. A value must be a number throughout: "12x" and a
    // missing element give 0. 0x and $ prefixes read as hexadecimal. 244 is the largest size, and
    // two zeros are a fault however they arise. Range faults follow the element, not the master's
    // side: NB_OUT gives entry 174 on both variants, although variant 23 maps it to input.
    const Case cases[] = {
        {"variant 3 reads IN as input", 3, parGen("10", "20"), {10, 20}, -1},
        {"variant 23 crosses them", 23, parGen("10", "20"), {20, 10}, -1},
        {"not a number gives 0",
         3,
         "<Par_Gen><PROFIBUS_SLAVE_NB_IN>12x</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>7</PROFIBUS_SLAVE_NB_OUT>"
         "</Par_Gen>",
         {0, 7},
         -1},
        {"missing gives 0", 23, "<Par_Gen><PROFIBUS_SLAVE_NB_IN>3</PROFIBUS_SLAVE_NB_IN></Par_Gen>", {0, 3}, -1},
        {"hexadecimal like every number", 3, parGen("0x40", "$10"), {64, 16}, -1},
        {"the largest sizes", 23, parGen("244", "244"), {244, 244}, -1},
        {"no parameters file", 3, std::nullopt, {}, kMsgGsdNoParameters},
        {"input above the DP limit", 3, parGen("245", "0"), {}, 173},
        {"negative output", 23, parGen("0", "-1"), {}, 174},
        {"a size far too large", 3, parGen("0", "2147483647"), {}, 174},
        {"unreadable file", 3, "<Par_Gen><PROFIBUS_SLAVE_NB_IN>", {}, 0, "ParGen.xml"},
        {"both sizes 0", 3, parGen("0", "0"), {}, 0, bothZero.c_str()},
        {"both sizes 0 on the agent", 23, parGen("0", "0"), {}, 0, bothZero.c_str()},
        {"both sizes missing", 3, "<Par_Gen/>", {}, 0, bothZero.c_str()},
        {"both sizes not numbers", 23, parGen("none", ""), {}, 0, bothZero.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        // With no text the file is not written, so the read meets a missing file.
        if (c.parGen) testing::writeFile(dir / "ParGen.xml", *c.parGen);
        const GsdLengthRead read = readGsdLengths(variant(c.code), dir / "ParGen.xml");
        // A negative entry expects success. An entry of 0 expects a fault whose text contains
        // faultText, and any other value expects that fault entry.
        if (c.faultEntry < 0) {
            EXPECT_FALSE(read.fault);
            EXPECT_EQ(read.lengths, c.lengths);
        } else if (c.faultEntry == 0) {
            ASSERT_TRUE(read.fault);
            EXPECT_NE(testing::faultText(read.fault).find(c.faultText), std::string::npos)
                << testing::faultText(read.fault);
        } else {
            ASSERT_TRUE(read.fault);
            EXPECT_EQ(read.fault->entry, c.faultEntry);
        }
    }
}

TEST(GsdFile, TargetNameEndsInGsd) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/device", "/p/device.gsd"},         {"/p/device.gsd", "/p/device.gsd"},
        {"/p/DEVICE.GSD", "/p/DEVICE.GSD"},     {"/p/a.Gsd", "/p/a.Gsd"},
        {"/p/a.txt", "/p/a.txt.gsd"},           {"/p/gsd", "/p/gsd.gsd"},
        {"/p.gsd/device", "/p.gsd/device.gsd"},
    };
    // The extension is matched regardless of case and only on the last component. Any other name
    // gets .gsd appended, so a.txt becomes a.txt.gsd and p.gsd/device becomes p.gsd/device.gsd.
    for (const auto& [chosen, target] : cases) EXPECT_EQ(gsdTarget(chosen), fs::path(target)) << chosen;
}

TEST(GsdFile, OnlyThePROFIBUSSlavesHaveTheStep) {
    std::vector<int> withStep;
    // The vector comparison also needs allCodes to yield 3 before 23.
    for (int code : Variant::allCodes())
        if (hasGsdStep(variant(code))) withStep.push_back(code);
    EXPECT_EQ(withStep, (std::vector<int>{3, 23}));
}

TEST(GsdFile, AFailedWriteIsReportedAndLeavesNoFile) {
    testing::TempDir dir;
    // The parent directory does not exist, and writeGsd must not create it.
    const auto fault = writeGsd(variant(3), {10, 10}, dir / "missing" / "x.gsd");
    ASSERT_TRUE(fault);
    EXPECT_FALSE(testing::faultText(fault).empty());
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
} // namespace mosaicor
