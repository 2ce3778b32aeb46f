/*
 * Tests the fleet command, which copies a template project into one configuration per row of a
 * devices CSV and applies that row's parameter and table-cell values. explainedFields turns every
 * bank file into a map keyed "file|section|offset|name", so a device's build can be compared with
 * the template's field by field. crcOf formats the checksums that the summary lines quote. Each
 * test first creates the template, runs the command, and then checks PROJECTS to prove which
 * folders were created. The tests cover good fleets, refused rows, refused names and header
 * columns, the template's lock, leftover ".fleet-" folders and argument errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "cli_runner.h"
#include "core/common/checksum.h"
#include "core/image/bank_explain.h"
#include "core/project/project_lock.h"
#include "json_check.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Rows per fleet in the build tests and the refused-row test; the expected "4 of 20 rows refused"
// message depends on this count.
constexpr int kDevices = 20;

// Every field of every bank file in the directory, as `image explain` names it: "file|section|
// offset|name", with its value.
std::map<std::string, std::string> explainedFields(const fs::path& bin, int code) {
    std::map<std::string, std::string> fields;
    // The file name is part of each key, so sections with the same name in two bank files stay
    // apart.
    for (const auto& entry : fs::directory_iterator(bin)) {
        const std::string bytes = testing::readFile(entry.path());
        const std::string name = entry.path().filename().string();
        const BankExplanation explanation =
            explainBankFile(*Variant::fromCode(code), name,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // gtest streams the message only when the expectation fails, so failure is dereferenced
        // only when it holds a value.
        EXPECT_FALSE(explanation.failure) << name << ": " << describe(*explanation.failure);
        for (const ExplainedSection& section : explanation.sections) {
            // A section with no stored sum to check (nullopt) counts as matching; only a checked
            // sum that is wrong fails.
            EXPECT_TRUE(section.sumMatches.value_or(true)) << name << ' ' << section.name;
            for (const ExplainedField& field : section.fields)
                fields[name + '|' + section.name + '|' + std::to_string(field.offset) + '|' + field.name] = field.value;
        }
    }
    return fields;
}

// The names of the fields whose values differ.
std::set<std::string> differingFieldNames(const std::map<std::string, std::string>& a,
                                          const std::map<std::string, std::string>& b) {
    std::set<std::string> names;
    // Keys found only in b would not show up in the loop below, which walks a, so the sizes are
    // compared as well.
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [key, value] : a)
        if (const auto other = b.find(key); other == b.end() || other->second != value)
            names.insert(key.substr(key.rfind('|') + 1));
    return names;
}

std::string crcOf(const fs::path& file) {
    const std::string bytes = testing::readFile(file);
    // Eight hex digits and the terminator; "%08x" pads with zeros, so 0x1a2b becomes "00001a2b".
    char text[9];
    std::snprintf(text, sizeof text, "%08x",
                  crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    return text;
}

class FleetCliTest : public testing::CliTestBase {
protected:
    // Every call rewrites the same home/devices.csv, so each run reads only the latest content.
    fs::path devicesFile(const std::string& csv) {
        const fs::path file = home / "devices.csv";
        testing::writeFile(file, csv);
        return file;
    }
    // Lists every entry, hidden ".fleet-" folders included, so the tests can prove that nothing
    // else was made.
    std::set<std::string> projects() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(home / "PROJECTS")) names.insert(entry.path().filename());
        return names;
    }
    // A variant 25 template with its parameters saved and three read polls.
    void makeModbusTemplate() {
        ASSERT_EQ(run({"new", "T"}).status, 0);
        ASSERT_EQ(run({"params", "set", "MODBUS_MASTER_BAUDRATE=19200"}).status, 0);
        // The second header, for the write section, has no rows, so the read table ends after its
        // third row, which the Slave_ID@5 case below relies on.
        testing::writeFile(home / "t.csv",
                           "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,"
                           "Mnemonic\r\n"
                           "Modbus_Read,Y,1,Holding Register,0,4,100,1,0,0,N,N,A\r\n"
                           "Modbus_Read,Y,2,Holding Register,10,4,100,1,8,0,N,N,B\r\n"
                           "Modbus_Read,Y,3,Holding Register,20,4,100,1,16,0,N,N,C\r\n"
                           "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,OnChange,MaxError,Position,Bit,Swap,"
                           "Swap_Word,Force_F16,Mnemonic\r\n");
        // The import writes into the project just opened by "new", so it must come after it.
        ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string()}).status, 0);
    }

    // Builds the template, makes a fleet of kDevices whose rows `row(i)` gives, and checks that
    // every device is created, its bank files are explained and differ from the template's in
    // exactly the named fields, and that its summary line gives its changes and checksums.
    void expectBuiltFleet(int code, const std::string& header, const std::function<std::string(int)>& row,
                          const std::set<std::string>& changedFields, const std::string& firstChanges) {
        // The template is built first, so that its bin folder exists as the reference for the
        // comparison.
        ASSERT_EQ(run({"build"}, code).status, 0);
        const auto templateFields = explainedFields(project("T") / "bin", code);
        std::string csv = header + "\r\n";
        // Rows are numbered from 1, so the first device comes from row(1) and gets the values 11,
        // 31 and so on.
        for (int i = 1; i <= kDevices; ++i) csv += row(i) + "\r\n";
        const testing::CliRun r = run({"fleet", "T", devicesFile(csv).string(), "--build"}, code);
        ASSERT_EQ(r.status, 0) << r.err;
        // A fleet with no refused row writes nothing to stderr.
        EXPECT_EQ(r.err, "");
        // stdout holds one summary line per device in row order, so the lines are read in step
        // with the rows.
        std::istringstream lines(r.out);
        for (int i = 1; i <= kDevices; ++i) {
            // The device name is the first column of its row.
            const std::string name = row(i).substr(0, row(i).find(','));
            SCOPED_TRACE(name);
            const fs::path bin = project(name) / "bin";
            EXPECT_EQ(differingFieldNames(templateFields, explainedFields(bin, code)), changedFields);
            std::string line;
            std::getline(lines, line);
            // rfind with position 0 acts as a starts-with check.
            EXPECT_EQ(line.rfind(name + ": ", 0), 0u) << line;
            if (i == 1) {
                // Only the first device's change list, the text before its first ';', is compared
                // in full.
                EXPECT_EQ(line.substr(0, line.find(';')), name + ": " + firstChanges);
            }
            // Each of the device's bank files must appear in its line as " FILE crc32 XXXXXXXX",
            // with the CRC computed from the file on disk.
            for (const auto& bank : fs::directory_iterator(bin))
                EXPECT_NE(line.find(' ' + bank.path().filename().string() + " crc32 " + crcOf(bank.path())),
                          std::string::npos)
                    << line;
        }
        // The devices plus the template T.
        EXPECT_EQ(projects().size(), kDevices + 1u);
    }
};

TEST_F(FleetCliTest, ModbusMasterFleetDiffersOnlyWhereItsRowsSay) {
    makeModbusTemplate();
    expectBuiltFleet(
        25, "Name,PROFINET_IP4,PROFINET_NAME_STA,ModbusM_SetAccess.Modbus_Read.Slave_ID@3",
        [](int i) {
            // Row 1 is "M101,11,plc-1,31". Block_Sum is among the changed fields because the other
            // changed values alter the block it sums.
            return "M" + std::to_string(100 + i) + ',' + std::to_string(10 + i) + ",plc-" + std::to_string(i) + ',' +
                   std::to_string(30 + i);
        },
        {"IP address", "name of station", "entry 2 slave", "Block_Sum"},
        "PROFINET_IP4=\"11\" PROFINET_NAME_STA=\"plc-1\" ModbusM_SetAccess.Modbus_Read.Slave_ID@3=\"31\"");
}

TEST_F(FleetCliTest, CanOpenFleetDiffersOnlyWhereItsRowsSay) {
    ASSERT_EQ(run({"new", "T"}, 8).status, 0);
    ASSERT_EQ(run({"params", "set", "CANopen_BAUDRATE=500K"}, 8).status, 0);
    testing::writeFile(home / "t.csv", "Section,COB-ID,ADD_ID,Dimension,Address_B1,Address_B2,Address_B3,Address_B4,"
                                       "Address_B5,Address_B6,Address_B7,Address_B8,TimeOut,Mnemonic\r\n"
                                       "Receive_PDO,$181,N,2,0,1,0,0,0,0,0,0,100,a\r\n"
                                       "Receive_PDO,$182,N,2,2,3,0,0,0,0,0,0,100,b\r\n"
                                       "Section,COB-ID,ADD_ID,Dimension,Address_B1,Address_B2,Address_B3,Address_B4,"
                                       "Address_B5,Address_B6,Address_B7,Address_B8,Send_Time,On_Change,Mnemonic\r\n");
    ASSERT_EQ(run({"table", "import", "PDO_CANopen", (home / "t.csv").string()}, 8).status, 0);
    expectBuiltFleet(
        8, "Name,CANopen_IDDev,PROFINET_IP4,PDO_CANopen.Receive_PDO.COB-ID@2",
        [](int i) {
            // Row 1 is "C101,2,11,$201". The expected summary lists PROFINET_IP4 before
            // CANopen_IDDev although the header has them the other way round.
            return "C" + std::to_string(100 + i) + ',' + std::to_string(1 + i) + ',' + std::to_string(10 + i) + ",$" +
                   std::to_string(200 + i);
        },
        {"IP address", "CANopen node id", "receive PDO 1 COB-ID", "Block_Sum"},
        "PROFINET_IP4=\"11\" CANopen_IDDev=\"2\" PDO_CANopen.Receive_PDO.COB-ID@2=\"$201\"");
}

// Every refused row is named with its column and reason, and then nothing is created: not the
// good rows, and no half-made folder.
TEST_F(FleetCliTest, ARefusedRowCreatesNothingAndEveryFailureIsNamed) {
    makeModbusTemplate();
    std::string csv = "Name,PROFINET_IP4,MODBUS_MASTER_BAUDRATE,ModbusM_SetAccess.Modbus_Read.Slave_ID@3,"
                      "ModbusM_SetAccess.Modbus_Read.Slave_ID@5\r\n";
    const std::map<int, std::string> refused = {
        {2, "300,,,"},   // the parameter check
        {4, ",,999,"},   // the table's check
        {6, ",,,5"},     // below the table's end, where it would not be saved
        {7, ",12345,,"}, // not a value of the list
    };
    // A good row sets only PROFINET_IP4 to its number, e.g. "D1,1,,,". A refused row replaces all
    // four value cells.
    for (int i = 1; i <= kDevices; ++i)
        csv +=
            "D" + std::to_string(i) + ',' + (refused.contains(i) ? refused.at(i) : std::to_string(i) + ",,,") + "\r\n";
    // Text and JSON output must give the same stderr and create nothing. The CSV is written again
    // for each pass with the same content.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json);
        std::vector<std::string> args = {"fleet", "T", devicesFile(csv).string(), "--build", "--gsdml"};
        if (json) args.push_back("--json");
        const testing::CliRun r = run(args);
        // Refused rows give status 1; header faults, tested below, give 2.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(
            r.err,
            "mosaicor-cli: row 2 (D2), column ParGen.xml: Error PROFINET!! IP Address 4 must be between 0 and 255\n"
            "mosaicor-cli: row 4 (D4), column ModbusM_SetAccess: Error row 3!! [Modbus Read] Slave ID must be "
            "between 1 and 247\n"
            "mosaicor-cli: row 6 (D6), column ModbusM_SetAccess.Modbus_Read.Slave_ID@5: lies below the end of the "
            "table (row 3), whose first empty key ends it\n"
            "mosaicor-cli: row 7 (D7), column MODBUS_MASTER_BAUDRATE: MODBUS_MASTER_BAUDRATE takes a position 0 "
            "to 10 or one of \"1200\", \"2400\", \"4800\", \"9600\", \"19200\", \"38400\", \"57600\", "
            "\"115200\", \"230400\", \"500000\" or \"625000\"\n"
            "mosaicor-cli: 4 of 20 rows refused; no configuration was created\n");
        if (json) {
            EXPECT_TRUE(testing::JsonCheck::valid(r.out)) << r.out;
            // With --json, stdout still carries a report: nothing created, and faults starting at
            // row 2.
            EXPECT_EQ(r.out.rfind("{\"template\":\"T\",\"created\":0,\"devices\":[],\"faults\":[{\"row\":2,", 0), 0u)
                << r.out;
        } else {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(projects(), std::set<std::string>{"T"});
    }
}

TEST_F(FleetCliTest, NamesTakenOrNotValidAreRefused) {
    makeModbusTemplate();
    // Data rows are counted from 1 after the header: A is row 1 and "a" is row 3. Of a duplicated
    // pair, only the later row is refused, so b passes and B fails.
    const testing::CliRun r = run({"fleet", "T", devicesFile("Name\nA\nb\na\nt\n \nx/y\nB\n").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: row 3 (a): the name of row 1 as well (case ignored)\n"
                     "mosaicor-cli: row 4 (t): Error! Name project is not valid because directory already exists\n"
                     "mosaicor-cli: row 5 ( ): Error! Name Project is not valid\n"
                     "mosaicor-cli: row 6 (x/y): Error! Name project is not valid\n"
                     "mosaicor-cli: row 7 (B): the name of row 2 as well (case ignored)\n"
                     "mosaicor-cli: 5 of 7 rows refused; no configuration was created\n");
    EXPECT_EQ(projects(), std::set<std::string>{"T"});
}

// The header is checked before anything: each column that names nothing is refused by name.
TEST_F(FleetCliTest, UnknownColumnsAreRefusedByName) {
    makeModbusTemplate();
    const struct {
        const char* column;
        const char* reason;
    } cases[] = {
        {"PROFINET_IPX", "ParGen.xml of variant 25 has no element \"PROFINET_IPX\" (a table cell is named "
                         "TABLE.SECTION.COLUMN@ROW)"},
        {"Nope.Modbus_Read.Slave_ID@1", "no table \"Nope\" with cells in this variant; its tables: ModbusM_SetAccess"},
        {"ModbusM_SetAccess.Slave_ID@1", "no section \"Slave_ID\" in ModbusM_SetAccess (TABLE.SECTION.COLUMN@ROW); its "
                                         "sections: Modbus_Read Modbus_Write"},
        {"ModbusM_SetAccess.Modbus_Read.Slave@1",
         "no column \"Slave\" in ModbusM_SetAccess.Modbus_Read; its columns: Enable Slave_ID Type Address NPoint "
         "PollTime MaxError Position Bit Swap Swap_Word Mnemonic"},
        {"ModbusM_SetAccess.Modbus_Read.Slave_ID@0", "the row after \"@\" must be a number from 1"},
        {"ModbusM_SetAccess.Modbus_Read.Slave_ID@x", "the row after \"@\" must be a number from 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const testing::CliRun r =
            run({"fleet", "T", devicesFile(std::string("Name,PROFINET_IP4,") + c.column + "\nA,7,1\n").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("mosaicor-cli: header, column ") + c.column + ": " + c.reason + '\n');
        EXPECT_EQ(projects(), std::set<std::string>{"T"});
    }
    // Naming one element twice in the header is a header fault as well.
    const testing::CliRun twice = run({"fleet", "T", devicesFile("Name,PROFINET_IP4,PROFINET_IP4\nA,7,8\n").string()});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "mosaicor-cli: header, column PROFINET_IP4: names the same element as column "
                         "\"PROFINET_IP4\"\n");
}

// --keep-going creates the good rows; the exit status still says that not every row was.
TEST_F(FleetCliTest, KeepGoingCreatesTheGoodRows) {
    makeModbusTemplate();
    // The CSV begins with a UTF-8 byte-order mark, which must not spoil the "Name" header, and
    // G1's station name is quoted because it contains a comma.
    const fs::path devices =
        devicesFile("\xEF\xBB\xBFName,PROFINET_NAME_STA,PROFINET_IP4\r\nG1,\"plc, one\",\r\nBad,,999\r\nG2,,\r\n");
    const testing::CliRun r = run({"fleet", "T", devices.string(), "--keep-going", "--build"});
    EXPECT_EQ(r.status, 1);
    // The quoted comma is kept in the value.
    EXPECT_EQ(r.out.substr(0, r.out.find(';')), "G1: PROFINET_NAME_STA=\"plc, one\"");
    // G2 sets nothing, so its line says "(as the template)"; 24 characters are compared, from "G2:
    // " up to the character after the ';'.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 24), "G2: (as the template); b");
    EXPECT_NE(r.err.find("mosaicor-cli: row 2 (Bad), column ParGen.xml: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mosaicor-cli: 1 of 3 rows refused; 2 configurations created\n"), std::string::npos);
    // Only the refused row is missing.
    EXPECT_EQ(projects(), (std::set<std::string>{"T", "G1", "G2"}));
    // --build built the rows that were accepted.
    EXPECT_TRUE(fs::is_regular_file(project("G2") / "bin" / "bank.bin"));
    // The template's files, as copied; the name column's value names the folder only.
    EXPECT_EQ(testing::readFile(project("G2") / "ModbusM_SetAccess.xml"),
              testing::readFile(project("T") / "ModbusM_SetAccess.xml"));
    EXPECT_EQ(testing::readFile(project("G2") / "ParGen.xml"), testing::readFile(project("T") / "ParGen.xml"));
}

// The template is read under its lock, as every writer of it takes it.
TEST_F(FleetCliTest, WaitsForTheTemplatesLock) {
    makeModbusTemplate();
    // held lives until the end of the test, so the fleet runs while this process holds the
    // template's lock.
    ProjectLock held;
    ASSERT_FALSE(held.acquire(project("T")));
    const testing::CliRun r = run({"fleet", "T", devicesFile("Name\nA\n").string()});
    // The fleet fails with status 1 rather than waiting, names the template's folder, and creates
    // nothing.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(project("T").string()), std::string::npos) << r.err;
    EXPECT_EQ(projects(), std::set<std::string>{"T"});
}

// A fleet's folder that a crash left is removed at a later start, once it is old and no fleet
// holds it.
TEST_F(FleetCliTest, AStartRemovesTheFoldersOfCrashedFleets) {
    makeModbusTemplate();
    // A configuration a user named so is no fleet's folder.
    ASSERT_EQ(run({"new", ".fleet-mine"}).status, 0);
    for (const char* name : {".fleet-old", ".fleet-held", ".fleet-new"}) {
        // Each fake folder gets a "1/bin" inside it, the layout of a fleet's work folder.
        fs::create_directories(project(name) / "1" / "bin");
        if (std::string_view(name) != ".fleet-new")
            fs::last_write_time(project(name), fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    fs::last_write_time(project(".fleet-mine"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    ProjectLock held;
    ASSERT_FALSE(held.acquire(project(".fleet-held")));
    // "projects" serves only as a start. .fleet-old is old and unlocked, so it goes; .fleet-held
    // is locked, .fleet-new is recent, and .fleet-mine is a real configuration.
    EXPECT_EQ(run({"projects"}).status, 0);
    EXPECT_EQ(projects(), (std::set<std::string>{"T", ".fleet-held", ".fleet-new", ".fleet-mine"}));
}

TEST_F(FleetCliTest, ArgumentsAndDescriptionFiles) {
    makeModbusTemplate();
    const fs::path devices = devicesFile("Name\nA\n");
    // A missing devices file and an unknown option are usage errors with status 2.
    EXPECT_EQ(run({"fleet", "T"}).status, 2);
    EXPECT_EQ(run({"fleet", "T", devices.string(), "--bogus"}).status, 2);
    testing::CliRun r = run({"fleet", "T", devices.string(), "--eds"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mosaicor-cli: variant 25 (TX-225) has no CANopen EDS file\n");
    // An unknown template gives status 1.
    r = run({"fleet", "Nope", devices.string()});
    EXPECT_EQ(r.status, 1);
    // "t" finds the template T although its case differs; --gsdml writes a "GSDML-" file into each
    // created configuration.
    EXPECT_EQ(run({"fleet", "t", devices.string(), "--gsdml", "--json"}).status, 0);
    EXPECT_EQ(projects(), (std::set<std::string>{"T", "A"}));
    bool gsdml = false;
    for (const auto& entry : fs::directory_iterator(project("A")))
        gsdml = gsdml || entry.path().filename().string().rfind("GSDML-", 0) == 0;
    EXPECT_TRUE(gsdml);
}

} // namespace
} // namespace mosaicor
