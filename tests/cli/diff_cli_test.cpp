/*
 * Exercises the diff command, which compares two projects file by file by meaning rather than by
 * text. Parameters are shown with their labels and list texts. Modbus read rows are reported as
 * added or changed with only the changed fields. M-Bus meters and their variables are compared
 * with defaults filled in. Each case is checked in text and JSON form. Status is 0 when the
 * projects are equal, 1 when they differ, and 2 when a file cannot be read or the arguments are
 * wrong. The helpers build minimal project XML.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "core/mbus/meter_lists.h"
#include "json_check.h"

namespace mosaicor {
namespace {

using testing::CliRun;

using Files = std::vector<std::pair<const char*, std::string>>;

// Sets the first PROFINET IP octet and stores baud rate 7, which diff shows as the list text
// "115200". The value 5 shows as "38400".
std::string parGen(const char* firstOctet) {
    return std::string("<Par_Gen><PROFINET_IP1>") + firstOctet +
           "</PROFINET_IP1><MODBUS_MASTER_BAUDRATE>7</MODBUS_MASTER_BAUDRATE></Par_Gen>";
}

// One enabled Holding Register read row in which only the slave and position vary. Diff still
// lists Swap and Swap Word as "N", although the row does not set them.
std::string readRow(const char* slave, const char* position) {
    return std::string("<row Enable=\"Y\" Slave_ID=\"") + slave +
           "\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" PollTime=\"100\" MaxError=\"10\" Position=\"" +
           position + "\" Bit=\"0\" Mnemonic=\"m\"/>";
}

std::string access(const std::string& readRows) {
    return "<ModbusM_SetAccess><Modbus_Read>" + readRows + "</Modbus_Read><Modbus_Write/></ModbusM_SetAccess>";
}

// Makes count meters with primary addresses 1..count, each with one enabled variable of the given
// Dim.
std::string meters(int count, int dimension = 2) {
    std::string text = "<M-Bus_Network>";
    for (int i = 1; i <= count; ++i)
        text += "<Nodo Descrizione=\"m" + std::to_string(i) + "\" ID_Primary=\"" + std::to_string(i) +
                "\"><Variabile Enable=\"1\" Type=\"21\" Dim=\"" + std::to_string(dimension) + "\"/></Nodo>";
    return text + "</M-Bus_Network>";
}

struct DiffCase {
    const char* name;
    int code;
    Files before;
    Files after;
    int status;
    std::string out;
};

class DiffCliTest : public testing::CliTestBase {
protected:
    // Wipes the project and recreates it with bin and exactly the listed files, so no file from an
    // earlier case survives.
    void write(const std::string& project, const Files& files) {
        std::filesystem::remove_all(this->project(project));
        std::filesystem::create_directories(this->project(project) / "bin");
        for (const auto& [name, text] : files) testing::writeFile(this->project(project) / name, text);
    }
};

TEST_F(DiffCliTest, ComparesParametersRowsAndMetersByMeaning) {
    const std::string base = access(readRow("1", "0") + readRow("2", "2"));
    // The meter cases use code 10, the rest use code 25. A meter or row that is added or removed
    // is printed with all of its fields, while a changed one lists only the fields that differ.
    const DiffCase cases[] = {
        {"identical projects",
         25,
         {{"ParGen.xml", parGen("10")}, {"ModbusM_SetAccess.xml", base}},
         {{"ParGen.xml", parGen("10")}, {"ModbusM_SetAccess.xml", base}},
         0,
         ""},
        {"no files on either side", 25, {}, {}, 0, ""},
        {"one parameter, shown as the window shows it",
         25,
         {{"ParGen.xml", parGen("10")}, {"ModbusM_SetAccess.xml", base}},
         {{"ParGen.xml", parGen("11") + ""}, {"ModbusM_SetAccess.xml", base}},
         1,
         "ParGen.xml: IP ADDRESS (PROFINET_IP1): \"10\" -> \"11\"\n"},
        {"a list shows its texts",
         25,
         {{"ParGen.xml", parGen("10")}},
         {{"ParGen.xml",
           "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><MODBUS_MASTER_BAUDRATE>5</MODBUS_MASTER_BAUDRATE></Par_Gen>"}},
         1,
         "ParGen.xml: Baudrate (MODBUS_MASTER_BAUDRATE): \"115200\" -> \"38400\"\n"},
        {"a row added",
         25,
         {{"ModbusM_SetAccess.xml", base}},
         {{"ModbusM_SetAccess.xml", access(readRow("1", "0") + readRow("2", "2") + readRow("3", "4"))}},
         1,
         "ModbusM_SetAccess Modbus_Read row 3 added: Enable \"Y\", Slave ID \"3\", Type \"Holding Register\", "
         "Address \"0\", NPoint \"1\", Poll Time \"100\", Max Error \"10\", Position \"4\", Start Bit \"0\", "
         "Swap \"N\", Swap Word \"N\", Mnemonic \"m\"\n"},
        {"a row changed",
         25,
         {{"ModbusM_SetAccess.xml", base}},
         {{"ModbusM_SetAccess.xml", access(readRow("1", "0") + readRow("7", "4"))}},
         1,
         "ModbusM_SetAccess Modbus_Read row 2 changed: Slave ID \"2\" -> \"7\", Position \"2\" -> \"4\"\n"},
        {"a meter removed",
         10,
         {{"M_Bus.xml", meters(2)}},
         {{"M_Bus.xml", meters(1)}},
         1,
         "meter 2 removed: Description \"m2\", Enable \"Y\", Addressing \"primary\", Address \"2\", "
         "Variables by \"type\", Send SND_NKE \"N\", Reset application \"N\", Frames \"1\"\n"},
        {"a variable changed",
         10,
         {{"M_Bus.xml", meters(1, 2)}},
         {{"M_Bus.xml", meters(1, 3)}},
         1,
         "meter 1 variable 1 changed: Dimension \"" + std::string(meterDimensionList()[2]) + "\" -> \"" +
             std::string(meterDimensionList()[3]) + "\"\n"},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("A", c.before);
        write("B", c.after);
        // One side by name, the other by its directory.
        const CliRun text = run({"diff", "A", project("B").string()}, c.code);
        // Differences are not errors: stderr stays empty even with status 1.
        EXPECT_EQ(text.status, c.status) << text.err;
        EXPECT_EQ(text.err, "");
        EXPECT_EQ(text.out, c.out);
        const CliRun json = run({"diff", "--json", "A", "B"}, c.code);
        EXPECT_EQ(json.status, c.status);
        EXPECT_TRUE(testing::JsonCheck::valid(json.out)) << json.out;
        // JSON output starts with equal:true exactly when the text diff found no difference.
        EXPECT_EQ(json.out.starts_with("{\"equal\":true,"), c.status == 0) << json.out;
    }
}

TEST_F(DiffCliTest, TroubleIsStatusTwoAndNamesWhatWasNotCompared) {
    write("A", {{"ModbusM_SetAccess.xml", access(readRow("1", "0"))}});
    // B's access table is truncated XML, and only B has a ParGen.xml.
    write("B", {{"ModbusM_SetAccess.xml", "<ModbusM_SetAccess><Modbus_Read>"}, {"ParGen.xml", parGen("11")}});
    const CliRun broken = run({"diff", "A", "B"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("not compared: "), std::string::npos);
    EXPECT_NE(broken.err.find("ModbusM_SetAccess.xml"), std::string::npos) << broken.err;
    // What could be read is still compared.
    EXPECT_EQ(broken.out, "ParGen.xml: IP ADDRESS (PROFINET_IP1): \"192\" -> \"11\"\n");
    const CliRun json = run({"diff", "A", "B", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_TRUE(testing::JsonCheck::valid(json.out)) << json.out;

    EXPECT_EQ(run({"diff", "A"}).status, 2);
    // One project or three are both usage errors.
    EXPECT_EQ(run({"diff", "A", "B", "C"}).status, 2);
    const CliRun missing = run({"diff", "A", "Nowhere"});
    EXPECT_EQ(missing.status, 2);
    // A project that cannot be found is named in quotes on stderr.
    EXPECT_NE(missing.err.find("\"Nowhere\""), std::string::npos);
}

} // namespace
} // namespace mosaicor
