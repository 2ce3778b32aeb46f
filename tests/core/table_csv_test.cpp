/*
 * Tests CSV export and import of grid tables. fillMaximal fills every cell of a table.
 * exportTableCsv and importTableCsv must then round-trip every table kind byte for byte, while
 * parseCsv and csvField cover quoting and line ends. The TableImportTest fixture drives
 * importTableFile and renders its faults, checking that any refused import leaves the project file
 * as it was and an accepted one writes it. Its widened helper expands a CSV naming a few columns
 * into the full layout an export gives, so each case carries a single bad value.
 */
#include <gtest/gtest.h>

#include "fault_text.h"

#include <set>

#include "core/lang/language_table.h"
#include "core/tables/area_map.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/dmx_table.h"
#include "core/tables/j1939_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/modbus_tcp_master_table.h"
#include "core/tables/nmea_table.h"
#include "core/tables/snmp_trap_table.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

// Dereferences the lookup unchecked, so only codes the variant table holds may be passed.
Variant variant(int code) { return *Variant::fromCode(code); }

// Every row of every grid filled, with texts that need quoting in CSV and escaping in XML.
void fillMaximal(GridTable& table) {
    // Nine texts used in turn by n % 9.
    static const char* const kTexts[] = {"plain", "a,b", "say \"hi\"", " lead", "trail ", "\xC3\xA9t\xC3\xA9",
                                         "<&>",   "",    "x"};
    // n counts cells across all grids, so texts and checkbox values run on from row to row and
    // grid to grid instead of restarting.
    int n = 0;
    for (int g = 0; g < table.gridCount(); ++g) {
        Grid& grid = table.grid(g);
        for (int row = 1; row <= grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column) {
                const EditorKind editor = grid.column(column).editor;
                std::string text = editor == EditorKind::CheckBox ? (n % 2 ? "Y" : "N") : kTexts[n % 9];
                // The key column gets "k" and the row number, e.g. row 3 gives "k3", keeping keys
                // distinct; the enable column is always "Y".
                if (column == grid.spec().keyColumn || column == grid.spec().enableColumn)
                    text = column == grid.spec().enableColumn ? "Y" : "k" + std::to_string(row);
                grid.setCell(row, column, text);
                ++n;
            }
    }
}

TEST(TableCsvTest, MaximalTableOfEveryKindRoundTripsByteIdentical) {
    // Variants covering every grid table present: Modbus master with and without Format SNMP,
    // SNMP with its write grid and without (21), the CANopen tables with node guarding, the CAN
    // frames (0), DeviceNet (1), J1939 (6), NMEA 2000 (7), Modbus TCP master with and without
    // Format SNMP (19, 11) and DMX (22).
    std::set<const TableType*> covered;
    for (const int code : {25, 18, 21, 33, 8, 0, 1, 6, 7, 11, 19, 22}) {
        const Variant v = variant(code);
        for (const TableType* type : tableTypesOf(v)) {
            // A type without a session is not kept in a grid and takes no part.
            if (!type->session) continue;
            SCOPED_TRACE(std::to_string(code) + " " + tableName(*type));
            covered.insert(type);
            testing::TempDir dir;
            const auto file = dir / "table.xml";
            std::unique_ptr<TableSession> original = type->session(v);
            // The file does not exist yet, so this opens an empty table to fill.
            original->show(dir / "ParGen.xml", file);
            fillMaximal(original->table());
            ASSERT_TRUE(original->table().save(file));
            // The file as the window keeps it: some windows fill empty cells when they load
            // (an empty J1939 byte count shows as 8), so one opening and OK comes first.
            ASSERT_EQ(original->show(dir / "ParGen.xml", file).status, TableLoad::Status::Loaded);
            ASSERT_TRUE(original->table().save(file));
            // saved is the reference bytes that the import must reproduce.
            const std::string saved = testing::readFile(file);

            // A fresh session loads the saved file and exports it, so the CSV reflects what was
            // stored, not what was in memory.
            std::unique_ptr<TableSession> exporter = type->session(v);
            ASSERT_EQ(exporter->show(dir / "ParGen.xml", file).status, TableLoad::Status::Loaded);
            const std::string csv = exportTableCsv(exporter->table());

            std::unique_ptr<TableSession> importer = type->session(v);
            // Showing a file that does not exist starts the importer empty, so every cell must
            // come from the CSV.
            importer->show(dir / "ParGen.xml", dir / "missing.xml");
            const std::optional<Fault> refused = importTableCsv(importer->table(), csv);
            ASSERT_FALSE(refused) << testing::faultText(refused);
            // The import must give the saved bytes, and exporting again must give the same CSV.
            EXPECT_EQ(importer->table().serialize(), saved);
            EXPECT_EQ(exportTableCsv(importer->table()), csv);
        }
    }
    // Every table type kept in a grid, so a new one joins this round trip or fails here.
    std::set<const TableType*> withSession;
    for (const TableType* type : tableTypes())
        if (type->session) withSession.insert(type);
    // A table type with a session left out of the variant list above makes these sets differ.
    EXPECT_EQ(covered, withSession);
}

TEST(TableCsvTest, ParsesQuotingAndRefusesBrokenRecords) {
    // The three leading bytes are dropped, quoted commas and doubled quotes are unwrapped, a
    // newline inside quotes stays in the cell, and trailing commas give empty fields.
    const CsvRecords parsed = parseCsv("\xEF\xBB\xBF"
                                       "a,\"b,c\",\"d\"\"e\"\r\n\"multi\nline\",,\n");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.records, (std::vector<std::vector<std::string>>{{"a", "b,c", "d\"e"}, {"multi\nline", "", ""}}));
    // A quote in the text gets the field quoted and the quote doubled; plain text stays bare.
    EXPECT_EQ(csvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(csvField("plain"), "plain");
    // A lone CR ends a line as LF and CR LF do; inside quotes it is the cell's.
    EXPECT_EQ(parseCsv("a,b\rc,\"d\re\"\r\rf\n").records,
              (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d\re"}, {""}, {"f"}}));
    // A quote left open, or text after a closing quote before the separator, is an error.
    EXPECT_TRUE(parseCsv("\"open").error);
    EXPECT_TRUE(parseCsv("\"a\"b,c").error);
}

class TableImportTest : public ::testing::Test {
protected:
    // Returns the rendered fault, or an empty string when the import was accepted and written.
    std::string importMessage(const std::string& csv, const TableType& type = kModbusMasterTableType, int code = 25) {
        std::unique_ptr<TableSession> session = type.session(variant(code));
        const std::optional<Fault> fault = importTableFile(*session, dir / "ParGen.xml", file(type), csv);
        return fault ? renderFault(*fault, texts) : std::string();
    }
    std::filesystem::path file(const TableType& type = kModbusMasterTableType) const {
        return dir / std::string(projectFileName(type.file));
    }

    // The rows of a CSV that names some columns of a table's first grid, widened to every
    // column as the export heads them: a cell the CSV leaves out takes the value a file row
    // without it would load. Every other grid is held empty by its header line.
    static std::string widened(const TableType& type, int code, const std::string& partial) {
        std::unique_ptr<TableSession> session = type.session(variant(code));
        const GridTable& table = session->table();
        // With more than one grid each line starts with a Section column holding the grid's
        // section name.
        const bool sectioned = table.gridCount() > 1;
        const auto headerOf = [&](const Grid& grid) {
            std::string header = sectioned ? "Section" : "";
            for (int c = 0; c < grid.columnCount(); ++c)
                if (grid.column(c).stored) header += (header.empty() ? "" : ",") + grid.column(c).attribute;
            return header + "\r\n";
        };
        const std::vector<std::vector<std::string>> records = parseCsv(partial).records;
        const Grid& grid = table.grid(0);
        std::string csv = headerOf(grid);
        // records[0] is the partial header, so data records start at index 1.
        for (std::size_t r = 1; r < records.size(); ++r) {
            std::string line = sectioned ? grid.spec().section : "";
            bool first = !sectioned;
            for (int c = 0; c < grid.columnCount(); ++c) {
                if (!grid.column(c).stored) continue;
                // A column the partial CSV omits takes its absentValue, else empty; a column it
                // names takes that record's field by matching attribute names.
                std::string text = grid.column(c).absentValue.value_or("");
                for (std::size_t f = 0; f < records[0].size(); ++f)
                    if (records[0][f] == grid.column(c).attribute) text = records[r][f];
                line += (first ? "" : ",") + csvField(text);
                first = false;
            }
            csv += line + "\r\n";
        }
        // Other grids get their header line alone, which holds them empty.
        for (int g = 1; g < table.gridCount(); ++g) csv += headerOf(table.grid(g));
        return csv;
    }

    // Thirteen columns, the count the short-row case's message quotes.
    static constexpr const char* kReadHeader =
        "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,Mnemonic\r\n";
    static constexpr const char* kWriteHeader = "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,OnChange,"
                                                "MaxError,Position,Bit,Swap,Swap_Word,Force_F16,Mnemonic\r\n";
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(TableImportTest, WritesOnlyWhenTheTablesCheckPasses) {
    // Each refused case must leave exactly these bytes.
    const std::string original = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>";
    testing::writeFile(file(), original);
    struct Case {
        std::string csv;
        const char* message;
    };
    std::string tooMany = kReadHeader;
    // 513 rows, one more than the 512 the read section holds.
    for (int i = 0; i < 513; ++i) tooMany += "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,m\r\n";
    // Cases: slave 0, too many rows, a short row, an unknown column, an unknown section, no
    // header, a field that is not UTF-8, and an unclosed quote.
    const Case cases[] = {
        {std::string(kReadHeader) + "Modbus_Read,Y,0,Holding Register,0,1,1,0,0,,N,N,m\r\n" + kWriteHeader,
         "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
        {tooMany, "CSV: 513 rows for section Modbus_Read, which holds at most 512"},
        {std::string(kReadHeader) + "Modbus_Read,Y,1\r\n", "CSV line 2: 3 fields, the header has 13"},
        {"Section,Enable,Colour\r\nModbus_Read,Y,red\r\n", "CSV line 1: no column \"Colour\" in the table"},
        {"Section,Enable\r\nHolding,Y\r\n", "CSV line 2: no section \"Holding\" in this table"},
        {"Modbus_Read,Y\r\n", "CSV line 1: a header line of column names must come first"},
        {std::string(kReadHeader) + "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,\xFF\r\n",
         "CSV line 2: column \"Mnemonic\" is not UTF-8 text"},
        {"Section,Enable\r\n\"Modbus_Read", "CSV: record 2: a quoted field is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(importMessage(c.csv), c.message);
        EXPECT_EQ(testing::readFile(file()), original);
    }

    // A good row is written; the write section's header line alone holds it, empty.
    EXPECT_EQ(importMessage(std::string(kReadHeader) + "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,m\r\n" +
                            kWriteHeader),
              "");
    // Every read column is written, Bit as an empty attribute, and the write section stays empty.
    EXPECT_EQ(testing::readFile(file()),
              "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" "
              "Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" Swap=\"N\" "
              "Swap_Word=\"N\" Mnemonic=\"m\"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>"
              "<!--SW_VERSION = 1.003-->");
}

TEST_F(TableImportTest, BadRowOfEachFrameNetworkAndChannelTableIsRefusedWithItsChecksMessage) {
    struct Case {
        int code;
        const TableType& type;
        const char* csv;
        const char* message;
    };
    const Case cases[] = {
        {0, kCanRecFramesTableType, "Cob_Id,Type,Dimension,TimeOut,Mnemonic\r\n0x800,2.0A (11 bits),8,0,m\r\n",
         "Error row 1!! CAN Cob-Id must be between 0x000 and 0x7FF"},
        {0, kCanSendFramesTableType,
         "Cob_Id,Type,Dimension,Send_Type,Timer_Send,Mnemonic\r\n1,2.0B (29 bits),9,On Timer,10,m\r\n",
         "Error row 1!! CAN Dimension must be between 0 and 8"},
        {6, kJ1939ReceiveTableType, "DP,PGN,SA\r\n0,0x10000,0\r\n",
         "Error in row 1!! PGN must be between 0x0000 and 0xFFFF"},
        {6, kJ1939TransmitTableType, "Priority,DP,PGN,SA,TP_NByte\r\n8,0,1,0,8\r\n",
         "Error in row 1!! Priority must be between 0 and 7"},
        {7, kNmeaReceiveTableType, "PGN,SA\r\n1,256\r\n", "Error in row 1!! Source Address must be between 0 and 255"},
        {7, kNmeaTransmitTableType, "Priority,PGN,SA,TP_NByte\r\n0,1,0,513\r\n",
         "Error in row 1!! Num Byte must be between 0 and 512"},
        {1, kDeviceNetNetTableType, "ID,NB_IN,NB_OUT,Mnemonic\r\n1,1,1,a\r\n64,1,1,b\r\n",
         "Error in row 2!! ID must be 0 or 63"},
        {11, kModbusTcpMasterTableType,
         "Section,IP_Address,Port,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Mnemonic\r\n"
         "Modbus_Read,10.0.0.1,502,1,Holding Register,0,2,100,0,511,0,m\r\n",
         "Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {22, kDmxTableType, "Default_Value,Mnemonic\r\n0,a\r\n256,b\r\n",
         "Error row 2!! Default Value must be between 0 and 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tableName(c.type));
        // Each case starts from the same file, which a refusal must leave untouched.
        const std::string original = "<kept/>";
        testing::writeFile(file(c.type), original);
        // widened fills the columns the case leaves out, so the only error is the named one and
        // the message is the table check's own.
        EXPECT_EQ(importMessage(widened(c.type, c.code, c.csv), c.type, c.code), c.message);
        EXPECT_EQ(testing::readFile(file(c.type)), original);
    }
}

// An import replaces the whole table, so a file that would silently empty it or a part of it
// is refused by name, and the file stays; --allow-empty asks for the empty table.
TEST_F(TableImportTest, RefusesWhatWouldEmptyTheTableAndCellsItCouldNotReadBack) {
    // The file holds a read row, so an import that emptied it would lose data.
    const std::string original = "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\"/></Modbus_Read>"
                                 "<Modbus_Write/></EtherNetIP_to_Modbus>";
    const std::string row = "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,";
    std::string noSwap = kReadHeader;
    // find locates the comma before "Swap,", and removing five characters deletes ",Swap", leaving
    // "...,Bit,Swap_Word,..."; the header then lacks the Swap column.
    noSwap.replace(noSwap.find(",Swap,"), 5, "");
    // 1024 two-byte sequences, 2048 bytes; accepted below while 1025 single bytes are refused, so
    // the limit counts characters, not bytes.
    const std::string accents = [] {
        std::string text;
        for (int i = 0; i < 1024; ++i) text += "\xC3\xA9";
        return text;
    }();
    struct Case {
        std::string csv;
        bool allowEmpty;
        const char* message; // "" when it is written
        const TableType& type = kModbusMasterTableType;
        int code = 25;
    };
    // The DMX case has no header, so its first line is read as one and "0" is taken for a column
    // name.
    const Case cases[] = {
        {"", false, "CSV: no header line of column names (--allow-empty empties the table)"},
        {"\r\r\n\n", false, "CSV: no header line of column names (--allow-empty empties the table)"},
        {std::string(kReadHeader) + kWriteHeader, false, "CSV: no rows (--allow-empty empties the table)"},
        {"Section,Enable,Slave_ID,Typ\r\n", false, "CSV line 1: no column \"Typ\" in the table"},
        {"Section,Enable,Slave_ID,Enable\r\n", false, "CSV line 1: column \"Enable\" given twice"},
        {noSwap + "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,m\r\n" + kWriteHeader, false,
         "CSV line 2: the header has no column \"Swap\" of section Modbus_Read"},
        {kReadHeader + row + "m\r\n", false, "CSV: no rows for section Modbus_Write (--allow-empty empties it)"},
        {kReadHeader + row + std::string(1025, 'm') + "\r\n" + kWriteHeader, false,
         "CSV line 2: section Modbus_Read row 1, column \"Mnemonic\" holds more than 1024 characters"},
        {"0,a\r\n", false, "CSV line 1: no column \"0\" in the table", kDmxTableType, 22},
        {widened(kSnmpTrapTableType, 18,
                 "Community_Name,Type,Position,Bit,NumBits,Description\r\nPublic,Int,0,0,8,abcdefghijklmnop\r\n"),
         false, "CSV line 2: section SNMP_Trap_Read row 1, column \"Description\" holds more than 15 characters",
         kSnmpTrapTableType, 18},
        {kReadHeader + row + accents + "\r\n" + kWriteHeader, false, ""},
        {kReadHeader + row + "m\r\n", true, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::writeFile(file(c.type), original);
        std::unique_ptr<TableSession> session = c.type.session(variant(c.code));
        const std::optional<Fault> fault =
            importTableFile(*session, dir / "ParGen.xml", file(c.type), c.csv, c.allowEmpty);
        EXPECT_EQ(fault ? renderFault(*fault, texts) : std::string(), c.message);
        // Only refused cases check the file; accepted ones overwrite it.
        if (*c.message) {
            EXPECT_EQ(testing::readFile(file(c.type)), original);
        }
    }
    // The last case, an empty CSV with allowEmpty, leaves both sections written empty.
    EXPECT_EQ(testing::readFile(file()),
              "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus><!--SW_VERSION = 1.003-->");
}

TEST_F(TableImportTest, LineEndsOfEveryKindGiveTheSameTable) {
    // The quoted CR in the first mnemonic must survive as part of the cell.
    const std::string csv = std::string(kReadHeader) + "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,\"a\rb\"\r\n" +
                            "Modbus_Read,Y,2,Holding Register,0,1,1,0,2,,N,N,c\r\n" + kWriteHeader;
    ASSERT_EQ(importMessage(csv), "");
    const std::string saved = testing::readFile(file());
    // The CR is stored as a character reference in the XML attribute.
    EXPECT_NE(saved.find("Mnemonic=\"a&#13;b\""), std::string::npos) << saved;
    for (const char* end : {"\n", "\r"}) {
        std::string other = csv;
        // Turns every CR LF into the chosen ending; the quoted lone CR has no LF after it and
        // stays.
        for (std::size_t at = other.find("\r\n"); at != std::string::npos; at = other.find("\r\n", at))
            other.replace(at, 2, end);
        // Removed so the import writes a new file, which must match the CR LF result byte for
        // byte.
        std::filesystem::remove(file());
        EXPECT_EQ(importMessage(other), "") << end;
        EXPECT_EQ(testing::readFile(file()), saved);
    }
}

} // namespace
} // namespace mosaicor
