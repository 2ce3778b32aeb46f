/*
 * Tests the report command, which prints an HTML description of a project or writes it to a file
 * given with --out. The first test fills one project per variant code with fixed parameter and
 * table files, then parses the output with StrictHtml. readReport then recovers from the body's
 * headings, tables and SVG which rows each table lists, which rows the picture draws as blocks,
 * the meter headings and the parameter cells, and these must match the ReportCase. The second test
 * feeds unreadable and markup-laden project texts, and snapshot shows that the report leaves every
 * project file untouched.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli_runner.h"
#include "core/variant/variant.h"
#include "html_check.h"

namespace mosaicor {
namespace {

using testing::CliRun;
using testing::StrictHtml;
using testing::textOf;

// The project files of a filled configuration, by name.
using Files = std::vector<std::pair<const char*, std::string>>;

// Only PROFINET_IP1 is set among the address octets, so the report must join it with the variant's
// other octets into one address value.
constexpr const char* kParGen = "<Par_Gen><PROFINET_IP1>10</PROFINET_IP1><PROFINET_NAME_STA>line-2</PROFINET_NAME_STA>"
                                "<SNMP_MapType>1</SNMP_MapType><Meter_Baud>5</Meter_Baud></Par_Gen>";

// Three read rows, the second disabled, plus one write row: the report lists two read rows and one
// write row, and the picture draws three blocks. The first mnemonic holds escaped angle brackets.
const char* const kModbusAccess =
    "<ModbusM_SetAccess><Modbus_Read>"
    "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" PollTime=\"100\" "
    "MaxError=\"10\" Position=\"0\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"flow &lt;in&gt;\"/>"
    "<row Enable=\"N\" Slave_ID=\"2\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" PollTime=\"100\" "
    "MaxError=\"10\" Position=\"8\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"off\"/>"
    "<row Enable=\"Y\" Slave_ID=\"3\" Type=\"Coil Status\" Address=\"0\" NPoint=\"4\" PollTime=\"100\" "
    "MaxError=\"10\" Position=\"4\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"\"/>"
    "</Modbus_Read><Modbus_Write>"
    "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" PollTime=\"100\" "
    "OnChange=\"N\" MaxError=\"10\" Position=\"0\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\" Force_F16=\"N\" "
    "Mnemonic=\"\"/></Modbus_Write></ModbusM_SetAccess>";

// Two receive frames, each listed as one row.
const char* const kCanRecFrames =
    "<PROFINET_to_Receive_CAN><Receive_Frames>"
    "<row Cob_Id=\"1\" Type=\"2.0A (11 bits)\" Dimension=\"2\" TimeOut=\"0\" Mnemonic=\"a\"/>"
    "<row Cob_Id=\"2\" Type=\"2.0A (11 bits)\" Dimension=\"1\" TimeOut=\"0\" Mnemonic=\"b\"/>"
    "</Receive_Frames></PROFINET_to_Receive_CAN>";

// Three receive rows, one of them using TP with a start and a byte count.
const char* const kPgnReceive = "<Receive_J1939><row DP=\"0\" PGN=\"1\" SA=\"0\" TP=\"N\"/>"
                                "<row DP=\"0\" PGN=\"2\" SA=\"0\" TP=\"Y\" TP_Start=\"0\" TP_NByte=\"20\"/>"
                                "<row DP=\"0\" PGN=\"3\" SA=\"0\" TP=\"N\"/></Receive_J1939>";

// Two read rows and one write row, with no Enable attribute, all expected to be listed.
const char* const kModbusTcp =
    "<Modbus_TCP><Modbus_Read>"
    "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" "
    "PollTime=\"10\" MaxError=\"0\" Position=\"0\" Bit=\"0\"/>"
    "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"4\" "
    "PollTime=\"10\" MaxError=\"0\" Position=\"4\" Bit=\"4\"/></Modbus_Read><Modbus_Write>"
    "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" "
    "PollTime=\"0\" OnChange=\"N\" MaxError=\"0\" Position=\"0\" Bit=\"0\"/></Modbus_Write></Modbus_TCP>";

// Two meters, giving the headings Meter 1 and Meter 2. The first has one variable and an escaped
// ampersand in its description; the second has neither.
const char* const kMeters =
    "<M-Bus_Network><Nodo Descrizione=\"heat &amp; power\" ID_Primary=\"5\"><Variabile Enable=\"1\" Type=\"21\" "
    "Fun_Field=\"0\" Dim=\"2\" VIF_ASCII=\"kWh\"/></Nodo><Nodo ID_Primary=\"6\"/></M-Bus_Network>";

struct ReportCase {
    // Variant code used for both new and report.
    int code;
    // File names and contents written into the project after new, over any files new created.
    Files files;
    // Enabled rows the report lists, by table (and section).
    std::map<std::string, int> rows;
    // Distinct rows with exchange-area data: the picture's blocks.
    std::size_t blocks;
    std::vector<std::string> meters; // the headings of the meters
};

// Built once, on the first call, as a function-local static.
const std::vector<ReportCase>& reportCases() {
    // Keys name a file, or a file and a section, as readReport builds them, and a zero count means
    // the heading appears with no rows. In the DNETM_DefOff case three ByteIN rows are expected,
    // as many as carry an offset other than None.
    static const std::vector<ReportCase> cases = {
        {0,
         {{"CAN_Rec_Frames.xml", kCanRecFrames},
          {"CAN_Rec_Info.xml", "<Receive_Frames_Info><row B1=\"10\" B2=\"11\"/><row B1=\"12\"/></Receive_Frames_Info>"},
          {"CAN_Send_Frames.xml", "<PROFINET_to_Send_CAN><Send_Frames><row Cob_Id=\"3\" Type=\"2.0A (11 bits)\" "
                                  "Dimension=\"1\" Send_Type=\"On Timer\" Timer_Send=\"5\" Mnemonic=\"c\"/>"
                                  "</Send_Frames></PROFINET_to_Send_CAN>"},
          {"CAN_Send_Info.xml", "<Send_Frames_Info><row B1=\"10\"/></Send_Frames_Info>"}},
         {{"CAN_Rec_Frames Receive_Frames", 2},
          {"CAN_Send_Frames Send_Frames", 1},
          {"CAN_Rec_Info", 2},
          {"CAN_Send_Info", 1}},
         3,
         {}},
        {1,
         {{"DNETM_Net.xml", "<DNET_Net><row ID=\"1\" NB_IN=\"2\" NB_OUT=\"1\" Mnemonic=\"a\"/>"
                            "<row ID=\"2\" NB_IN=\"4\" NB_OUT=\"1\" Mnemonic=\"b\"/></DNET_Net>"},
          {"DNETM_DefOff.xml", "<Define_Offset><Nodo_DNET><ByteIN><row Offset=\"10\"/><row Offset=\"None\"/></ByteIN>"
                               "<ByteOUT><row Offset=\"5\"/></ByteOUT></Nodo_DNET><Nodo_DNET><ByteIN>"
                               "<row Offset=\"None\"/><row Offset=\"11\"/><row Offset=\"None\"/><row Offset=\"12\"/>"
                               "</ByteIN><ByteOUT><row Offset=\"5\"/></ByteOUT></Nodo_DNET></Define_Offset>"}},
         {{"DNETM_Net", 2}, {"DNETM_DefOff ByteIN", 3}, {"DNETM_DefOff ByteOUT", 2}},
         4, // each slave in the read and in the write area
         {}},
        {6, {{"J1939_Rec_Frames.xml", kPgnReceive}}, {{"J1939_Rec_Frames", 3}, {"J1939_Send_Frames", 0}}, 3, {}},
        {7,
         {{"NMEA_Rec_Frames.xml", "<Receive_NMEA_2000><row PGN=\"1\" SA=\"0\" TP=\"N\" FP=\"Y\" TP_Start=\"0\" "
                                  "TP_NByte=\"30\"/><row PGN=\"2\" SA=\"0\"/></Receive_NMEA_2000>"},
          {"NMEA_Send_Frames.xml", "<Receive_NMEA_2000><row Priority=\"0\" PGN=\"1\" SA=\"0\" TP_NByte=\"4\"/>"
                                   "</Receive_NMEA_2000>"}},
         {{"NMEA_Rec_Frames", 2}, {"NMEA_Send_Frames", 1}},
         3,
         {}},
        {8,
         {{"PDO_CANopen.xml", "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x181\" ADD_ID=\"N\" "
                              "Dimension=\"2\" Address_B1=\"4\" Address_B2=\"9\" TimeOut=\"0\" Mnemonic=\"\"/>"
                              "</Receive_PDO><Transmit_PDO><row COB-ID=\"0x201\" ADD_ID=\"N\" Dimension=\"1\" "
                              "Address_B1=\"3\" Send_Time=\"0\" On_Change=\"Y\" Mnemonic=\"\"/></Transmit_PDO>"
                              "</EtherNetIP_to_SDO_CANopen>"}},
         {{"PDO_CANopen Receive_PDO", 1},
          {"PDO_CANopen Transmit_PDO", 1},
          {"SDO_Server_CANopen SDO_Read", 0},
          {"SDO_Server_CANopen SDO_Write", 0},
          {"SDO_Client_CANopen SDO_Read", 0},
          {"SDO_Client_CANopen SDO_Write", 0},
          {"NodeGuard", 0},
          {"ReStart_CANopen", 0}},
         2,
         {}},
        {10, {{"M_Bus.xml", kMeters}}, {}, 0, {"Meter 1", "Meter 2"}},
        {11,
         {{"ModbusTCPM_SetAccess.xml", kModbusTcp}},
         {{"ModbusTCPM_SetAccess Modbus_Read", 2}, {"ModbusTCPM_SetAccess Modbus_Write", 1}},
         3,
         {}},
        {18,
         {{"ModbusM_SetAccess.xml", kModbusAccess}},
         {{"ModbusM_SetAccess Modbus_Read", 2},
          {"ModbusM_SetAccess Modbus_Write", 1},
          {"SNMP_Trap SNMP_Trap_Read", 0},
          {"SNMP_Trap SNMP_Trap_Write", 0}},
         3,
         {}},
        {22,
         {{"DMX_Default_Values.xml", "<DMX_Default_Values><Row Default_Value=\"9\" Mnemonic=\"x\"/>"
                                     "<Row Default_Value=\"7\" Mnemonic=\"\"/></DMX_Default_Values>"}},
         {{"DMX_Default_Values", 2}},
         0,
         {}},
        {25,
         {{"ModbusM_SetAccess.xml", kModbusAccess}},
         {{"ModbusM_SetAccess Modbus_Read", 2}, {"ModbusM_SetAccess Modbus_Write", 1}},
         3,
         {}},
    };
    return cases;
}

// What a parsed report shows: the row numbers listed per table (and section), the rows of
// the picture's blocks, the meters' headings and the cells of the parameter tables.
struct ReadReport {
    // Per table key, the first-cell texts of its rows; a set, so a repeated number counts once.
    std::map<std::string, std::set<std::string>> rows;
    // The data-row attribute of each block group in the SVG, in document order.
    std::vector<std::string> blockRows;
    std::vector<std::string> meters;
    // Every cell text of the parameter tables, regardless of table or row.
    std::set<std::string> parameterTexts;
    // The whole body text, for searches that ignore structure.
    std::string text;

    // Row count per key; keys that readReport created empty give 0, which lets expectations name
    // tables without rows.
    std::map<std::string, int> rowCounts() const {
        std::map<std::string, int> counts;
        for (const auto& [table, numbers] : rows) counts[table] = static_cast<int>(numbers.size());
        return counts;
    }
};

// Walks only the direct children of body, in order. It carries the last h2 heading and the current
// table and section, so each rows table is filed under the headings that precede it.
ReadReport readReport(const pugi::xml_document& document) {
    ReadReport report;
    std::string heading, table, section;
    const pugi::xml_node body = document.child("html").child("body");
    report.text = textOf(body);
    for (const pugi::xml_node& node : body.children()) {
        const std::string name = node.name();
        const std::string cssClass = node.attribute("class").value();
        if (name == "h2") heading = textOf(node);
        if (name == "h3" && heading == "Tables") {
            const std::string title = textOf(node);
            // The table key is the text inside the last parentheses of the title. For "Read
            // (ABC)", open is 5 and substr(6, 10 - 5 - 2) gives ABC, dropping the closing
            // parenthesis.
            const std::size_t open = title.rfind('(');
            table = title.substr(open + 1, title.size() - open - 2);
            section.clear();
            // A table heading not followed by a section heading gets an empty entry, so a table
            // without rows still counts as 0.
            if (std::string(node.next_sibling().name()) != "h4") report.rows[table];
        }
        if (name == "h3" && textOf(node).starts_with("Meter ")) report.meters.push_back(textOf(node));
        // A section heading starts a key made of the table and section, also created empty. The
        // section is remembered for the rows tables that follow.
        if (name == "h4") report.rows[table + " " + (section = textOf(node))];
        // Header rows have no td and are skipped; the first cell of every other row is its row
        // number.
        if (name == "table" && cssClass == "rows")
            for (const pugi::xml_node& tr : node.children("tr"))
                if (tr.child("td"))
                    report.rows[section.empty() ? table : table + " " + section].insert(textOf(tr.child("td")));
        if (name == "table" && cssClass == "parameters")
            for (const pugi::xml_node& tr : node.children("tr"))
                for (const pugi::xml_node& td : tr.children("td")) report.parameterTexts.insert(textOf(td));
        // Only groups of class block are counted; other SVG children are ignored.
        if (name == "svg")
            for (const pugi::xml_node& group : node.children("g"))
                if (std::string(group.attribute("class").value()) == "block")
                    report.blockRows.push_back(group.attribute("data-row").value());
    }
    return report;
}

class ReportCliTest : public testing::CliTestBase {
protected:
    // Creates project P for the case's variant, overwrites ParGen.xml with kParGen, writes the
    // case's files and returns the report run. A failed new is recorded but does not stop the run.
    CliRun fill(const ReportCase& c) {
        const CliRun created = run({"new", "P"}, c.code);
        EXPECT_EQ(created.status, 0) << created.err;
        testing::writeFile(project() / "ParGen.xml", kParGen);
        for (const auto& [name, text] : c.files) testing::writeFile(project() / name, text);
        return run({"report"}, c.code);
    }
};

TEST_F(ReportCliTest, FilledProjectsGiveStrictHtmlNamingEveryRowParameterAndBlock) {
    for (const ReportCase& c : reportCases()) {
        SCOPED_TRACE("variant " + std::to_string(c.code));
        // Removing the project first keeps an earlier case's tables from leaking into this one,
        // since each case writes only its own files.
        std::filesystem::remove_all(project());
        const CliRun report = fill(c);
        ASSERT_EQ(report.status, 0) << report.err;
        const StrictHtml html(report.out);
        ASSERT_EQ(html.error, "");
        const ReadReport read = readReport(html.document);
        EXPECT_EQ(read.rowCounts(), c.rows);
        EXPECT_EQ(read.blockRows.size(), c.blocks);
        EXPECT_EQ(read.meters, c.meters);
        // Each block is a row the tables list.
        for (const std::string& block : read.blockRows) {
            // A block's data-row is the table key, the word row and a row number. Splitting at the
            // last " row " (five characters) yields the key and the number, which must be a row
            // the tables list.
            const std::size_t at = block.rfind(" row ");
            ASSERT_TRUE(read.rows.contains(block.substr(0, at))) << block;
            EXPECT_TRUE(read.rows.at(block.substr(0, at)).contains(block.substr(at + 5))) << block;
        }
        // The parameters as the window shows them (an address as one value), the variant named.
        EXPECT_TRUE(read.parameterTexts.contains("10.168.0.5"));
        EXPECT_FALSE(read.parameterTexts.contains("10"));
        // The variant's tool code, looked up from its code, must appear somewhere in the text.
        EXPECT_NE(read.text.find(Variant::fromCode(c.code)->info().toolCode), std::string::npos);
    }
}

} // namespace
} // namespace mosaicor

namespace mosaicor {
namespace {

// Every file of the project with its bytes and time.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>
snapshot(const std::filesystem::path& directory) {
    // Maps each regular file's path to its bytes and last write time, so equal snapshots show that
    // no file was written or touched.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().string()] = {testing::readFile(entry.path()), entry.last_write_time()};
    return files;
}

// The report must still succeed when the project is incomplete, and must name each missing or
// unreadable piece in its text.
TEST_F(ReportCliTest, ProjectTextsAreEscapedAndWhatCannotBeReadIsNamed) {
    ASSERT_EQ(run({"new", "P"}).status, 0);
    // No ParGen.xml, a table that is not XML, texts that would break the markup.
    testing::writeFile(project() / "ModbusM_SetAccess.xml", "<ModbusM_SetAccess><Modbus_Read>");
    // Taken after all setup writes, so only the report run could change it.
    const auto before = snapshot(project());
    CliRun r = run({"report"});
    ASSERT_EQ(r.status, 0) << r.err;
    const StrictHtml html(r.out);
    ASSERT_EQ(html.error, "");
    const std::string text = textOf(html.document.child("html").child("body"));
    // Without a saved parameter file the report says so, and the truncated table is named as not
    // read. With no build yet it names bank.bin as not mapped and says it is not built.
    EXPECT_NE(text.find("No ParGen.xml"), std::string::npos);
    EXPECT_NE(text.find("Not read: "), std::string::npos);
    EXPECT_NE(text.find("ModbusM_SetAccess.xml"), std::string::npos);
    EXPECT_NE(text.find("Not mapped: "), std::string::npos);
    EXPECT_NE(text.find("bank.bin"), std::string::npos);
    EXPECT_NE(text.find("not built"), std::string::npos);
    EXPECT_EQ(snapshot(project()), before);

    // A valid table whose mnemonic, once the XML is read, is made of markup characters, quotes and
    // a character reference. The report must show it as text without breaking the HTML.
    testing::writeFile(project() / "ModbusM_SetAccess.xml",
                       "<ModbusM_SetAccess><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" "
                       "Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"0\" "
                       "Mnemonic=\"&lt;/td&gt;&lt;/table&gt;&lt;script&gt;&amp;amp;&quot;'&#1;\"/></Modbus_Read>"
                       "<Modbus_Write/></ModbusM_SetAccess>");
    // A station name with markup characters, set through the CLI so it passes the check.
    ASSERT_EQ(run({"params", "set", "PROFINET_NAME_STA=a<b>&c"}).status, 0);
    // After a build the not-built note disappears and the block sum is reported as ok.
    ASSERT_EQ(run({"build"}).status, 0);
    const std::filesystem::path out = home / "report.html";
    // With --out the report goes to the file, and standard output carries only its path.
    r = run({"report", "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out.string() + "\n");
    const StrictHtml written(testing::readFile(out));
    ASSERT_EQ(written.error, "");
    const std::string writtenText = textOf(written.document.child("html").child("body"));
    EXPECT_NE(writtenText.find("</td></table><script>&amp;\"'\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(writtenText.find("a<b>&c"), std::string::npos);
    EXPECT_EQ(writtenText.find("not built"), std::string::npos);
    EXPECT_NE(writtenText.find("Block_Sum ok"), std::string::npos);

    // --out without a path, and any extra word, are usage errors with status 2.
    EXPECT_EQ(run({"report", "--out"}).status, 2);
    EXPECT_EQ(run({"report", "extra"}).status, 2);
}

} // namespace
} // namespace mosaicor
