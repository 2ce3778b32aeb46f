#include <gtest/gtest.h>

#include "fault_text.h"

#include <set>

#include "core/lang/language_table.h"
#include "core/tables/area_map.h"
#include "core/tables/modbus_master_table.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"
#include "temp_dir.h"

namespace mosaicor {
namespace {

Variant variant(int code) { return *Variant::fromCode(code); }

// Every row of every grid filled, with texts that need quoting in CSV and escaping in XML.
void fillMaximal(GridTable& table) {
    static const char* const kTexts[] = {"plain", "a,b", "say \"hi\"", " lead", "trail ", "\xC3\xA9t\xC3\xA9",
                                         "<&>",   "",    "x"};
    int n = 0;
    for (int g = 0; g < table.gridCount(); ++g) {
        Grid& grid = table.grid(g);
        for (int row = 1; row <= grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column) {
                const EditorKind editor = grid.column(column).editor;
                std::string text = editor == EditorKind::CheckBox ? (n % 2 ? "Y" : "N") : kTexts[n % 9];
                if (column == grid.spec().keyColumn || column == grid.spec().enableColumn)
                    text = column == grid.spec().enableColumn ? "Y" : "k" + std::to_string(row);
                grid.setCell(row, column, text);
                ++n;
            }
    }
}

TEST(TableCsvTest, MaximalTableOfEveryKindRoundTripsByteIdentical) {
    // Variants covering every grid table present: Modbus master with and without Format SNMP,
    // SNMP with its write grid and without (21), the CANopen tables with node guarding.
    std::set<const TableType*> covered;
    for (const int code : {25, 18, 21, 33, 8}) {
        const Variant v = variant(code);
        for (const TableType* type : tableTypesOf(v)) {
            if (!type->session) continue;
            SCOPED_TRACE(std::to_string(code) + " " + tableName(*type));
            covered.insert(type);
            testing::TempDir dir;
            const auto file = dir / "table.xml";
            std::unique_ptr<TableSession> original = type->session(v);
            original->show(dir / "ParGen.xml", file);
            fillMaximal(original->table());
            ASSERT_TRUE(original->table().save(file));
            const std::string saved = testing::readFile(file);

            std::unique_ptr<TableSession> exporter = type->session(v);
            ASSERT_EQ(exporter->show(dir / "ParGen.xml", file).status, TableLoad::Status::Loaded);
            const std::string csv = exportTableCsv(exporter->table());

            std::unique_ptr<TableSession> importer = type->session(v);
            importer->show(dir / "ParGen.xml", dir / "missing.xml");
            const std::optional<Fault> refused = importTableCsv(importer->table(), csv);
            ASSERT_FALSE(refused) << testing::faultText(refused);
            EXPECT_EQ(importer->table().serialize(), saved);
            EXPECT_EQ(exportTableCsv(importer->table()), csv);
        }
    }
    EXPECT_EQ(covered.size(), 7u); // Modbus master, PDO, SDO client and server, SNMP, restart, node guarding
}

TEST(TableCsvTest, ParsesQuotingAndRefusesBrokenRecords) {
    const CsvRecords parsed = parseCsv("\xEF\xBB\xBF"
                                       "a,\"b,c\",\"d\"\"e\"\r\n\"multi\nline\",,\n");
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.records, (std::vector<std::vector<std::string>>{{"a", "b,c", "d\"e"}, {"multi\nline", "", ""}}));
    EXPECT_EQ(csvField("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_TRUE(parseCsv("\"open").error);
    EXPECT_TRUE(parseCsv("\"a\"b,c").error);
}

class TableImportTest : public ::testing::Test {
protected:
    std::string importMessage(const std::string& csv) {
        std::unique_ptr<TableSession> session = kModbusMasterTableType.session(variant(25));
        const std::optional<Fault> fault = importTableFile(*session, dir / "ParGen.xml", file(), csv);
        return fault ? renderFault(*fault, texts) : std::string();
    }
    std::filesystem::path file() const { return dir / "ModbusM_SetAccess.xml"; }

    static constexpr const char* kReadHeader =
        "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,Mnemonic\r\n";
    testing::TempDir dir;
    LanguageTable texts;
};

TEST_F(TableImportTest, WritesOnlyWhenTheTablesCheckPasses) {
    const std::string original = "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>";
    testing::writeFile(file(), original);
    struct Case {
        std::string csv;
        const char* message;
    };
    std::string tooMany = kReadHeader;
    for (int i = 0; i < 513; ++i) tooMany += "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,m\r\n";
    const Case cases[] = {
        {std::string(kReadHeader) + "Modbus_Read,Y,0,Holding Register,0,1,1,0,0,,N,N,m\r\n",
         "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
        {tooMany, "CSV: 513 rows for section Modbus_Read, which holds at most 512"},
        {std::string(kReadHeader) + "Modbus_Read,Y,1\r\n", "CSV line 2: 3 fields, the header has 13"},
        {"Section,Enable,Colour\r\nModbus_Read,Y,red\r\n", "CSV line 2: no column \"Colour\" in section Modbus_Read"},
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

    // A good row is written; columns left out of the header take their loading default.
    EXPECT_EQ(importMessage("Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Mnemonic\r\n"
                            "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,m\r\n"),
              "");
    EXPECT_EQ(testing::readFile(file()),
              "<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" "
              "Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" Swap=\"N\" "
              "Swap_Word=\"N\" Mnemonic=\"m\"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>"
              "<!--SW_VERSION = 1.003-->");
}

} // namespace
} // namespace mosaicor
