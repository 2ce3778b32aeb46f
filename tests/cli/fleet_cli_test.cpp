#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "cli_runner.h"
#include "core/common/checksum.h"
#include "core/image/bank_explain.h"
#include "json_check.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

constexpr int kDevices = 20;

// Every field of every bank file in the directory, as `image explain` names it: "file|section|
// offset|name", with its value.
std::map<std::string, std::string> explainedFields(const fs::path& bin, int code) {
    std::map<std::string, std::string> fields;
    for (const auto& entry : fs::directory_iterator(bin)) {
        const std::string bytes = testing::readFile(entry.path());
        const std::string name = entry.path().filename().string();
        const BankExplanation explanation =
            explainBankFile(*Variant::fromCode(code), name,
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_FALSE(explanation.failure) << name << ": " << describe(*explanation.failure);
        for (const ExplainedSection& section : explanation.sections) {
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
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [key, value] : a)
        if (const auto other = b.find(key); other == b.end() || other->second != value)
            names.insert(key.substr(key.rfind('|') + 1));
    return names;
}

std::string crcOf(const fs::path& file) {
    const std::string bytes = testing::readFile(file);
    char text[9];
    std::snprintf(text, sizeof text, "%08x",
                  crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    return text;
}

class FleetCliTest : public testing::CliTestBase {
protected:
    fs::path devicesFile(const std::string& csv) {
        const fs::path file = home / "devices.csv";
        testing::writeFile(file, csv);
        return file;
    }
    std::set<std::string> projects() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(home / "PROJECTS")) names.insert(entry.path().filename());
        return names;
    }
    // A variant 25 template with its parameters saved and three read polls.
    void makeModbusTemplate() {
        ASSERT_EQ(run({"new", "T"}).status, 0);
        ASSERT_EQ(run({"params", "set", "MODBUS_MASTER_BAUDRATE=19200"}).status, 0);
        testing::writeFile(home / "t.csv",
                           "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,"
                           "Mnemonic\r\n"
                           "Modbus_Read,Y,1,Holding Register,0,4,100,1,0,0,N,N,A\r\n"
                           "Modbus_Read,Y,2,Holding Register,10,4,100,1,8,0,N,N,B\r\n"
                           "Modbus_Read,Y,3,Holding Register,20,4,100,1,16,0,N,N,C\r\n"
                           "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,OnChange,MaxError,Position,Bit,Swap,"
                           "Swap_Word,Force_F16,Mnemonic\r\n");
        ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "t.csv").string()}).status, 0);
    }

    // Builds the template, makes a fleet of kDevices whose rows `row(i)` gives, and checks that
    // every device is created, its bank files are explained and differ from the template's in
    // exactly the named fields, and that its summary line gives its changes and checksums.
    void expectBuiltFleet(int code, const std::string& header, const std::function<std::string(int)>& row,
                          const std::set<std::string>& changedFields, const std::string& firstChanges) {
        ASSERT_EQ(run({"build"}, code).status, 0);
        const auto templateFields = explainedFields(project("T") / "bin", code);
        std::string csv = header + "\r\n";
        for (int i = 1; i <= kDevices; ++i) csv += row(i) + "\r\n";
        const testing::CliRun r = run({"fleet", "T", devicesFile(csv).string(), "--build"}, code);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::istringstream lines(r.out);
        for (int i = 1; i <= kDevices; ++i) {
            const std::string name = row(i).substr(0, row(i).find(','));
            SCOPED_TRACE(name);
            const fs::path bin = project(name) / "bin";
            EXPECT_EQ(differingFieldNames(templateFields, explainedFields(bin, code)), changedFields);
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line.rfind(name + ": ", 0), 0u) << line;
            if (i == 1) {
                EXPECT_EQ(line.substr(0, line.find(';')), name + ": " + firstChanges);
            }
            for (const auto& bank : fs::directory_iterator(bin))
                EXPECT_NE(line.find(' ' + bank.path().filename().string() + " crc32 " + crcOf(bank.path())),
                          std::string::npos)
                    << line;
        }
        EXPECT_EQ(projects().size(), kDevices + 1u);
    }
};

TEST_F(FleetCliTest, ModbusMasterFleetDiffersOnlyWhereItsRowsSay) {
    makeModbusTemplate();
    expectBuiltFleet(
        25, "Name,PROFINET_IP4,PROFINET_NAME_STA,ModbusM_SetAccess.Modbus_Read.Slave_ID@3",
        [](int i) {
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
            return "C" + std::to_string(100 + i) + ',' + std::to_string(1 + i) + ',' + std::to_string(10 + i) + ",$" +
                   std::to_string(200 + i);
        },
        {"IP address", "CANopen node id", "receive PDO 1 COB-ID", "Block_Sum"},
        "PROFINET_IP4=\"11\" CANopen_IDDev=\"2\" PDO_CANopen.Receive_PDO.COB-ID@2=\"$201\"");
}

} // namespace
} // namespace mosaicor
