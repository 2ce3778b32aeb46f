/*
 * Tests the update job for each device variant. jobFileText builds the Ethernet_Update XML from an
 * UpdateRequest, and writeJobFile writes it into the program directory. Get_Map_Type_SNMP reads
 * the project's map type, and updaterCommandLine builds arguments for variants whose job is a
 * command line. The helpers rebuild expected documents from Op records, so each case lists only
 * what differs between variants.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/update/job_file.h"
#include "fault_text.h"
#include "temp_dir.h"

using namespace mosaicor;
using mosaicor::testing::readFile;
using mosaicor::testing::TempDir;
using mosaicor::testing::writeFile;

namespace {

// The project path has a space, so the command-line tests can check that paths are quoted.
const std::filesystem::path kMaster = "/prog/MASTER";
const std::filesystem::path kProject = "/prog/PROJECTS/Plant A";

// The four address boxes are given separately; jobFileText joins them into the IP_Address_Dev
// text. mapType defaults to 1.
UpdateRequest request(UpdateChoices choices, int mapType = 1) {
    UpdateRequest r;
    r.address = {"192", "168", "0", "5"};
    r.choices = choices;
    r.masterDirectory = kMaster;
    r.projectDirectory = kProject;
    r.mapTypeSnmp = mapType;
    return r;
}

// In the command-line cases the four choices turn on FW, FR, PW and PR in that order.
constexpr UpdateChoices kAll{true, true, true, true};

// An empty text becomes a self-closing element, which is how the expected output writes empty
// values.
std::string el(const std::string& name, const std::string& text) {
    return text.empty() ? "<" + name + "/>" : "<" + name + ">" + text + "</" + name + ">";
}

// One "Operation" element written out from the documented columns.
struct Op {
    std::string file;
    std::string start;
    std::string bank;
    std::string readBack;
    std::string writeCss;
    std::string addressCss;
    std::string commandCss;
    std::string goToApp;
    std::optional<std::array<std::string, 3>> wid = std::array<std::string, 3>{"0x78300", "0x0B", ""};
};

// Element order is fixed. Boot flags, ports, erase and memory type never change; only the Op
// fields vary.
std::string xml(const Op& op) {
    std::string s = "<Operation>" + el("Ope_GoToBoot_Before", "0") + el("Ope_GoToApp_Before", "0") +
                    el("Ope_IP_Address", "") + el("Ope_Port", "2008") + el("Ope_Port_Sec", "2007") +
                    el("Ope_Erase_Memory", "0") + el("Ope_FileName", op.file) + el("Ope_Start_Address", op.start) +
                    el("Ope_Memory_Type", "0") + el("Ope_Bank_Type", op.bank) + el("Ope_Read_Back", op.readBack) +
                    el("Ope_Write_CSS", op.writeCss) + el("Ope_Address_CSS", op.addressCss) +
                    el("Ope_Command_CSS", op.commandCss);
    // The four internal-data elements are written only when the Op keeps its wid block.
    if (op.wid)
        s += el("Ope_Write_Internal_Data", "0") + el("Ope_WID_Address", (*op.wid)[0]) +
             el("Ope_WID_Command", (*op.wid)[1]) + el("Ope_WID_Data", (*op.wid)[2]);
    return s + el("Ope_GoToApp_After", op.goToApp) + "</Operation>";
}

// Firmware images sit in the master directory, while bank files sit in the project's bin
// subdirectory.
std::string master(const std::string& file) { return (kMaster / file).string(); }
std::string bin(const std::string& file) { return (kProject / "bin" / file).string(); }

// The firmware, second and config builders differ in file location, bank type, write flag and CSS
// fields. The hex values are copied as they stand and are not interpreted here.
Op firmware(const std::string& file, const std::string& readBack, const std::string& goToApp) {
    return {master(file), "0x8000", "1", readBack, "1", "0x78100", "0x0B", goToApp};
}
Op second(const std::string& file, const std::string& readBack, const std::string& goToApp) {
    return {master(file), "0x8000", "1", readBack, "1", "0x7A00", "0x02", goToApp};
}
Op config(const std::string& file, const std::string& start, const std::string& readBack, const std::string& goToApp) {
    return {bin(file), start, "2", readBack, "0", "0x50100", "0x0B", goToApp};
}
// Replaces the CSS address and command and the whole internal-data block, keeping the file, start
// and flags.
Op newBoot(Op op) {
    op.addressCss = "0x07A00";
    op.commandCss = "0x02";
    op.wid = std::array<std::string, 3>{"0x07810", "0x02", "0x00, 0x00, 0x00, 0x01"};
    return op;
}
// Dereferences wid, so it is only used on an Op that still has its internal-data block, as every
// builder here gives one.
Op widAddress(Op op, const std::string& address) {
    (*op.wid)[0] = address;
    return op;
}

// No operations gives an empty <Operations/>, as variants do when no choice produces a step.
std::string operations(std::initializer_list<Op> ops) {
    if (ops.size() == 0) return "<Operations/>";
    std::string s = "<Operations>";
    for (const Op& op : ops) s += xml(op);
    return s + "</Operations>";
}

// The fixed header comes first (version 1000, title, device address, application port and both
// boot ports), followed by the operations body.
std::string document(const std::string& title, const std::string& port, const std::string& body,
                     const std::string& address = "192.168.0.5") {
    return "<Ethernet_Update>" + el("Version", "1000") + el("Title", title) + el("IP_Address_Dev", address) +
           el("Application_Port", port) + el("Boot_Port", "2008") + el("Boot_Port_Sec", "2007") + body +
           "</Ethernet_Update>";
}

} // namespace

// The one job file written out in full, without helpers: the build's own variant.
TEST(UpdateJobFile, Variant25WithFirmwareAndProjectIsExact) {
    // Choices {true, true, true, false} produce one firmware operation that reads back and one
    // config operation that does not read back and ends by going to the application.
    const std::string expected =
        "<Ethernet_Update><Version>1000</Version><Title>Zorvex - TX-225 Ethernet Update</Title>"
        "<IP_Address_Dev>192.168.0.5</IP_Address_Dev><Application_Port>5000</Application_Port>"
        "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec><Operations>"
        "<Operation><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before><Ope_GoToApp_Before>0</Ope_GoToApp_Before>"
        "<Ope_IP_Address/><Ope_Port>2008</Ope_Port><Ope_Port_Sec>2007</Ope_Port_Sec>"
        "<Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>/prog/MASTER/Sim225.sim</Ope_FileName>"
        "<Ope_Start_Address>0x8000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
        "<Ope_Bank_Type>1</Ope_Bank_Type><Ope_Read_Back>1</Ope_Read_Back><Ope_Write_CSS>1</Ope_Write_CSS>"
        "<Ope_Address_CSS>0x78100</Ope_Address_CSS><Ope_Command_CSS>0x0B</Ope_Command_CSS>"
        "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x78300</Ope_WID_Address>"
        "<Ope_WID_Command>0x0B</Ope_WID_Command><Ope_WID_Data/><Ope_GoToApp_After>0</Ope_GoToApp_After>"
        "</Operation>"
        "<Operation><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before><Ope_GoToApp_Before>0</Ope_GoToApp_Before>"
        "<Ope_IP_Address/><Ope_Port>2008</Ope_Port><Ope_Port_Sec>2007</Ope_Port_Sec>"
        "<Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>/prog/PROJECTS/Plant A/bin/bank.bin</Ope_FileName>"
        "<Ope_Start_Address>0x68000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
        "<Ope_Bank_Type>2</Ope_Bank_Type><Ope_Read_Back>0</Ope_Read_Back><Ope_Write_CSS>0</Ope_Write_CSS>"
        "<Ope_Address_CSS>0x50100</Ope_Address_CSS><Ope_Command_CSS>0x0B</Ope_Command_CSS>"
        "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x78300</Ope_WID_Address>"
        "<Ope_WID_Command>0x0B</Ope_WID_Command><Ope_WID_Data/><Ope_GoToApp_After>1</Ope_GoToApp_After>"
        "</Operation></Operations></Ethernet_Update>";
    EXPECT_EQ(jobFileText(*Variant::fromCode(25), request({true, true, true, false})), expected);
}

// In every case here, firmware-type operations appear only when the first choice is set and config
// operations only when the third is. Firmware and second operations read back exactly when the
// second choice is set, and config operations exactly when the fourth is. File names, start
// addresses, the go-to-app flags and the extra STM32 block depend on the variant and map type, as
// each case spells out.
TEST(UpdateJobFile, GoldenDocumentsPerVariant) {
    struct Case {
        int code;
        UpdateChoices choices;
        int mapType;
        std::string expected;
    };
    const Case cases[] = {
        {25,
         {false, true, true, true},
         1,
         document("Zorvex - TX-225 Ethernet Update", "5000", operations({config("bank.bin", "0x68000", "1", "1")}))},
        {25, {false, true, false, true}, 1, document("Zorvex - TX-225 Ethernet Update", "5000", operations({}))},
        {0, kAll, 1,
         document("Zorvex - TX-200 Ethernet Update", "5000",
                  operations({firmware("Sim200.sim", "1", "0"), second("Sim200_K64.sim", "1", "0"),
                              config("bank1.bin", "0x68000", "1", "0"), config("bank3.bin", "0x07000", "1", "0"),
                              config("bank2.bin", "0x50000", "1", "1"), config("bank2.bin", "0x80000", "1", "1")}))},
        {8,
         {true, false, false, false},
         1,
         document("Zorvex - TX-208 Ethernet Update", "10000",
                  operations({firmware("Sim208.sim", "0", "1"), second("Sim208_K64.sim", "0", "1")}))},
        {8,
         {false, false, true, false},
         1,
         document("Zorvex - TX-208 Ethernet Update", "10000",
                  operations({config("bank1.bin", "0x68000", "0", "0"), config("bank3.bin", "0x07000", "0", "0"),
                              config("bank2.bin", "0x56000", "0", "1"), config("bank4.bin", "0x80000", "0", "1")}))},
        {12,
         {true, true, true, false},
         1,
         document("Zorvex - TX-212 Ethernet Update", "5000",
                  operations({firmware("Sim212.sim", "1", "0"), second("Sim212_K64.sim", "1", "0"),
                              config("bank.bin", "0x68000", "0", "1"), config("bank1.bin", "0x07000", "0", "1")}) +
                      "<STM32>" +
                      operations({Op{master("Sim212_STM32.sim"), "0x08040000", "1", "1", "1", "0x08020400", "0x02", "0",
                                     std::nullopt},
                                  Op{bin("bank1.bin"), "0x08020800", "2", "0", "0", "0x50100", "0x0B", "1",
                                     std::array<std::string, 3>{"0x07810", "0x02", "0x00, 0x00, 0x00, 0x01"}}}) +
                      "</STM32>")},
        {12,
         {false, true, false, true},
         1,
         document("Zorvex - TX-212 Ethernet Update", "5000", "<Operations/><STM32><Operations/></STM32>")},
        {18, kAll, 0,
         document("Zorvex - TX-218 Ethernet Update", "10000",
                  operations({firmware("Sim218_FixMap.sim", "1", "0"), second("Sim218_K64.sim", "1", "0"),
                              config("bank.bin", "0x62000", "1", "1"), config("bank1.bin", "0x07000", "1", "0"),
                              config("bank2.bin", "0x80000", "1", "1")}))},
        {1018,
         {true, false, false, false},
         1,
         document("OEM-B - BK-88 Desktop Ethernet Update", "10000",
                  operations({firmware("Sim218.sim", "0", "1"), second("Sim218_K64.sim", "0", "1")}))},
        {16,
         {true, false, false, false},
         2,
         document("Zorvex - TX-216 Ethernet Update", "10000", operations({firmware("Sim216_FixMap.sim", "0", "1")}))},
        {30,
         {true, false, false, false},
         0,
         document("Zorvex - TX-230 Ethernet Update", "10000", operations({firmware("Sim230.sim", "0", "1")}))},
        {10, kAll, 1,
         document("Zorvex - TX-210 Ethernet Update", "10000",
                  operations({widAddress(firmware("Sim210.sim", "1", "0"), "0x78200"),
                              firmware("Sim210_B244.sim", "1", "0"), config("bank.bin", "0x50000", "1", "1"),
                              config("bank1.bin", "0x68000", "1", "0"), config("bank2.bin", "0x50800", "1", "1")}))},
        {21,
         {true, false, true, false},
         1,
         document(
             "Zorvex - TX-221 Ethernet Update", "10000",
             operations({widAddress(firmware("Sim221.sim", "0", "0"), "0x78200"), firmware("Sim221_B244.sim", "0", "0"),
                         config("bank.bin", "0x50000", "0", "1"), config("bank1.bin", "0x68000", "0", "0"),
                         config("bank2.bin", "0x50800", "0", "0"), config("bank3.bin", "0x80000", "0", "1")}))},
        {29, kAll, 1,
         document(
             "Zorvex - TX-229 Ethernet Update", "5000",
             operations({newBoot(firmware("Sim229.sim", "1", "0")), newBoot(config("bank1.bin", "0x07000", "1", "0")),
                         newBoot(config("bank2.bin", "0x68800", "1", "1"))}))},
        {31,
         {true, false, true, true},
         1,
         document("Zorvex - TX-231 Ethernet Update", "5000",
                  operations(
                      {newBoot(firmware("Sim231.sim", "0", "0")), newBoot(config("bank.bin", "0x07000", "1", "1"))}))},
        {2004, kAll, 1,
         document("OEM-A - KA-4402 Ethernet Update", "5000",
                  operations({firmware("Sim204.sim", "1", "0"), second("Sim204_K64.sim", "1", "0"),
                              config("bank.bin", "0x68000", "1", "1"), config("bank1.bin", "0x07000", "1", "0"),
                              config("bank2.bin", "0x80000", "1", "1")}))},
        {35,
         {true, true, true, true},
         1,
         document("Zorvex - TX-235 Ethernet Update", "10000",
                  operations({second("Sim235_K64.sim", "1", "0"), config("bank1.bin", "0x07000", "1", "0"),
                              config("bank2.bin", "0x80000", "1", "1")}))},
    };
    // Every case uses the same request apart from choices and map type, so a mismatch points at
    // the variant's own table.
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.code));
        EXPECT_EQ(jobFileText(*Variant::fromCode(c.code), request(c.choices, c.mapType)), c.expected);
    }
}

// Boxes are joined with dots as typed: the blanks in " 0" and "0 " stay in the address.
TEST(UpdateJobFile, AddressBoxesAreJoinedAsTyped) {
    UpdateRequest r = request({false, false, false, false});
    r.address = {"10", " 0", "0 ", "7"};
    EXPECT_EQ(jobFileText(*Variant::fromCode(26), r),
              document("Zorvex - TX-226 Ethernet Update", "5000", operations({}), "10. 0.0 .7"));
}

// Every variant with a job names itself in the title: the brand and the tool code of the variant table.
TEST(UpdateJobFile, EveryJobVariantHasItsTitle) {
    // Variants whose job is a command line must give empty job text. Every other variant must
    // carry its brand and tool code in the title and at least one Operation with all choices set.
    for (int code : Variant::allCodes()) {
        SCOPED_TRACE("variant " + std::to_string(code));
        const Variant variant = *Variant::fromCode(code);
        const std::string text = jobFileText(variant, request(kAll));
        if (updateJob(variant) == UpdateJob::CommandLine) {
            EXPECT_EQ(text, "");
            continue;
        }
        // Two codes carry their own brand; every other code uses the default brand.
        const std::string brand = code == 1018 ? "OEM-B" : code == 2004 ? "OEM-A" : "Zorvex";
        EXPECT_NE(text.find("<Title>" + brand + " - " + std::string(variant.info().toolCode) + " Ethernet Update<"),
                  std::string::npos);
        EXPECT_NE(text.find("<Operation>"), std::string::npos);
    }
}

// The old file holds 5000 'x' bytes, so the equality check fails if any of that content survives
// the write.
TEST(UpdateJobFile, WrittenIntoTheProgramDirectoryReplacingTheOldOne) {
    TempDir program;
    writeFile(program / "Ethernet_Update.xml", std::string(5000, 'x'));
    const Variant v25 = *Variant::fromCode(25);
    ASSERT_FALSE(writeJobFile(program.path(), v25, request(kAll)).fault);
    EXPECT_EQ(readFile(program / "Ethernet_Update.xml"), jobFileText(v25, request(kAll)));

    // A directory in the file's place cannot be replaced: the failure is reported.
    TempDir blocked;
    // A non-empty directory with the file's name cannot be replaced, and the fault text must name
    // the file.
    std::filesystem::create_directories(blocked / "Ethernet_Update.xml" / "inside");
    const SaveResult failed = writeJobFile(blocked.path(), v25, request(kAll));
    EXPECT_TRUE(failed.fault);
    EXPECT_NE(mosaicor::testing::faultText(failed.fault).find("Ethernet_Update.xml"), std::string::npos);
}

// For variant 18 a missing file gives 1. A value of 0, a value that is not a number, a missing
// element or a broken file all give 0. Variants 30 and 1018 give 1 even when the file says 0.
TEST(UpdateJobFile, MapTypeOfTheProject) {
    struct Case {
        int code;
        std::optional<std::string> parGen; // none: no file
        int expected;
    };
    const Case cases[] = {
        {18, std::nullopt, 1},
        {18, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {18, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 0},
        {18, "<Par_Gen><SNMP_MapType>x</SNMP_MapType></Par_Gen>", 0},
        {18, "<Par_Gen/>", 0},
        {18, "<Par_Gen><SNMP_MapType>1", 0},
        {16, std::nullopt, 1},
        {17, "<Par_Gen><SNMP_MapType>1</SNMP_MapType></Par_Gen>", 1},
        {19, "<Par_Gen><Other>1</Other></Par_Gen>", 0},
        {30, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 1},
        {1018, "<Par_Gen><SNMP_MapType>0</SNMP_MapType></Par_Gen>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.code) + " " + c.parGen.value_or("(no file)"));
        TempDir project;
        if (c.parGen) writeFile(project / "ParGen.xml", *c.parGen);
        EXPECT_EQ(Get_Map_Type_SNMP(*Variant::fromCode(c.code), project / "ParGen.xml"), c.expected);
    }
}

// The expected line holds the joined address, port 2007, FW, FR, PW and PR or NO for each choice,
// the quoted master image, and then the quoted bank file or, for some variants, the quoted bin
// directory. The quotes keep "Plant A" as one argument.
TEST(UpdateCommandLine, OlderUpdatersGetFlagsAndQuotedPaths) {
    struct Case {
        int code;
        UpdateChoices choices;
        std::string expected;
    };
    const std::string bank = "\"/prog/PROJECTS/Plant A/bin/bank.bin\"";
    const std::string binDir = "\"/prog/PROJECTS/Plant A/bin\"";
    const Case cases[] = {
        {1, kAll, "192.168.0.5 2007 FW FR PW PR \"/prog/MASTER/sim201.sim\" " + bank},
        {1, {false, false, true, false}, "192.168.0.5 2007 NO NO PW NO \"/prog/MASTER/sim201.sim\" " + bank},
        {2, {true, false, false, true}, "192.168.0.5 2007 FW NO NO PR \"/prog/MASTER/sim202.sim\" " + bank},
        {3, {false, true, false, false}, "192.168.0.5 2007 NO FR NO NO \"/prog/MASTER/sim203.sim\" " + bank},
        {5, kAll, "192.168.0.5 2007 FW FR PW PR \"/prog/MASTER/sim205.sim\" " + bank},
        {22, kAll, "192.168.0.5 2007 FW FR PW PR \"/prog/MASTER/sim222.sim\" " + bank},
        {23, {false, false, false, false}, "192.168.0.5 2007 NO NO NO NO \"/prog/MASTER/sim223.sim\" " + bank},
        {7, kAll, "192.168.0.5 2007 FW FR PW PR \"/prog/MASTER/sim207.sim\" " + binDir},
        {14, {true, true, false, false}, "192.168.0.5 2007 FW FR NO NO \"/prog/MASTER/sim214.sim\" " + binDir},
        {24, {false, false, true, true}, "192.168.0.5 2007 NO NO PW PR \"/prog/MASTER/sim224.sim\" " + binDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.code));
        const Variant variant = *Variant::fromCode(c.code);
        EXPECT_EQ(updateJob(variant), UpdateJob::CommandLine);
        EXPECT_EQ(updaterCommandLine(variant, request(c.choices)), c.expected);
    }
}
