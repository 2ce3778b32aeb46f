/*
 * Runs the CLI against a project folder whose ModbusM_SetAccess.xml is rewritten with hand-built
 * Modbus_Read rows, then checks map, table export and table import. The map test sizes each row's
 * byte range from its type, point count and position, and flags bytes that two rows share. The
 * round-trip tests export a table to CSV, import it back and compare the XML bytes. Some cells
 * hold commas, quotes or a carriage return, which need CSV quoting or XML character references.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"

namespace mosaicor {
namespace {

class TableCliTest : public testing::CliTestBase {
protected:
    // Builds one enabled Modbus_Read row; only Type, Position and NPoint vary, every other
    // attribute is fixed.
    static std::string readRow(const std::string& type, const std::string& position, const std::string& points) {
        return "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"" + type + "\" Address=\"0\" NPoint=\"" + points +
               "\" PollTime=\"1\" MaxError=\"0\" Position=\"" + position + "\" Bit=\"0\" Mnemonic=\"m\"/>";
    }
    // Replaces the whole table file, so each call drops the rows written by the one before.
    void writeTable(const std::string& readRows) {
        testing::writeFile(project() / "ModbusM_SetAccess.xml",
                           "<EtherNetIP_to_Modbus><Modbus_Read>" + readRows + "</Modbus_Read></EtherNetIP_to_Modbus>");
    }
};

TEST_F(TableCliTest, MapListsRangesAndWarnsAboutOverlaps) {
    // Before new creates a project, map refuses with the same message other commands use.
    EXPECT_EQ(run({"map"}).err, "Error! Project not Valid\n");
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // Status 2, as --bogus gets in the update tests.
    EXPECT_EQ(run({"map", "--wide"}).status, 2);

    // Two holding registers at position 0 take bytes 0 to 3, two bytes each. Eight coils at
    // position 4 take the eight bits of byte 4, so the rows touch but don't overlap.
    writeTable(readRow("Holding Register", "0", "2") + readRow("Coil Status", "4", "8"));
    // --strict exits 0 here because no overlap is found.
    testing::CliRun r = run({"map", "--strict"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "read area (512 bytes):\n"
                     "  bytes 0-3: ModbusM_SetAccess Modbus_Read row 1 (puts data)\n"
                     "  byte 4: ModbusM_SetAccess Modbus_Read row 2 (puts data)\n"
                     "write area:\n"
                     "  (no rows)\n"
                     "overlaps: none\n");

    // Three registers now span bytes 0 to 5, 48 bits as the CSV shows, so byte 4 is shared with
    // the coils.
    writeTable(readRow("Holding Register", "0", "3") + readRow("Coil Status", "4", "8"));
    r = run({"map"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("warning: overlap in the read area, byte 4: ModbusM_SetAccess Modbus_Read row 1 and "
                         "ModbusM_SetAccess Modbus_Read row 2\n"),
              std::string::npos)
        << r.out;
    // With an overlap present, --strict turns the warning into exit status 1.
    EXPECT_EQ(run({"map", "--strict"}).status, 1);
    r = run({"map", "--csv"});
    EXPECT_EQ(r.out, "kind,area,byte,bit,bits,table,section,row,access,with_table,with_section,with_row\r\n"
                     "range,read,0,0,48,ModbusM_SetAccess,Modbus_Read,1,puts,,,\r\n"
                     "range,read,4,0,8,ModbusM_SetAccess,Modbus_Read,2,puts,,,\r\n"
                     "overlap,read,4,0,8,ModbusM_SetAccess,Modbus_Read,1,puts,ModbusM_SetAccess,Modbus_Read,2\r\n");
}

TEST_F(TableCliTest, ExportThenImportGivesTheSameFile) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // Exporting a table whose file is absent writes nothing to standard error.
    EXPECT_EQ(run({"table", "export", "ModbusM_SetAccess"}).err, "");
    std::string odd = readRow("Coil Status", "4", "8");
    // The Mnemonic becomes text with a comma and XML-escaped quotes, which the CSV must quote and
    // double.
    odd.replace(odd.find("\"m\""), 3, "\"a, &quot;b&quot; \"");
    writeTable(readRow("Holding Register", "0", "2") + odd);
    // The first import gives the file the tool's form (every attribute, the version comment).
    testing::CliRun r = run({"table", "export", "modbusm_setaccess", "--out", (home / "t.csv").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The cell comes out quoted, with each inner quote doubled.
    EXPECT_NE(testing::readFile(home / "t.csv").find(",\"a, \"\"b\"\" \"\r\n"), std::string::npos);
    ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string()}).status, 0);
    const std::string saved = testing::readFile(project() / "ModbusM_SetAccess.xml");
    ASSERT_EQ(run({"table", "export", "ModbusM_SetAccess", "--out", (home / "t.csv").string()}).status, 0);
    // A second export and import of the already normalised file leave it byte for byte as saved;
    // import prints the path it wrote.
    r = run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (project() / "ModbusM_SetAccess.xml").string() + "\n");
    EXPECT_EQ(testing::readFile(project() / "ModbusM_SetAccess.xml"), saved);

    // This project's variant has only ModbusM_SetAccess.
    r = run({"table", "export", "PDO_CANopen"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: no table \"PDO_CANopen\" in this variant; its tables: ModbusM_SetAccess\n");
    // The CAN info files map frame bytes one by one, outside any grid.
    r = run({"table", "export", "can_rec_info"}, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: CAN_Rec_Info is not a grid table and has no CSV form; the tables with one: "
                     "CAN_Rec_Frames CAN_Send_Frames\n");
    // Import without a CSV path is a usage error.
    EXPECT_EQ(run({"table", "import", "ModbusM_SetAccess"}).status, 2);
    r = run({"table", "import", "ModbusM_SetAccess", (home / "none.csv").string()});
    EXPECT_EQ(r.status, 1);
    // A failed import leaves the table file as it was.
    EXPECT_EQ(testing::readFile(project() / "ModbusM_SetAccess.xml"), saved);
}

// Standard output carries the CSV's own bytes, as --out writes them: a cell holding a carriage
// return comes back from the import unchanged.
TEST_F(TableCliTest, ExportToStandardOutputIsTheFilesBytes) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    std::string odd = readRow("Coil Status", "4", "8");
    // &#13; stands for a carriage return inside the attribute, followed by two raw bytes outside
    // ASCII.
    odd.replace(odd.find("\"m\""), 3, "\"a&#13;b\xC2\x94\"");
    writeTable(readRow("Holding Register", "0", "2") + odd);
    ASSERT_EQ(run({"table", "export", "ModbusM_SetAccess", "--out", (home / "f.csv").string()}).status, 0);
    const testing::CliRun shown = run({"table", "export", "ModbusM_SetAccess"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, testing::readFile(home / "f.csv"));
    // On standard output the cell holds the raw carriage return inside quotes; line ends are not
    // translated.
    EXPECT_NE(shown.out.find(",\"a\rb\xC2\x94\"\r\n"), std::string::npos) << shown.out;

    ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "f.csv").string()}).status, 0);
    const std::string saved = testing::readFile(project() / "ModbusM_SetAccess.xml");
    testing::writeFile(home / "g.csv", shown.out);
    ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "g.csv").string()}).status, 0);
    // Importing the copy taken from standard output gives the same XML as importing the file.
    EXPECT_EQ(testing::readFile(project() / "ModbusM_SetAccess.xml"), saved);
    // The carriage return is written back as a character reference.
    EXPECT_NE(saved.find("Mnemonic=\"a&#13;b\xC2\x94\""), std::string::npos) << saved;
}

} // namespace
} // namespace mosaicor
