#include <gtest/gtest.h>

#include <map>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Every file the tool reads, replaced by bad content of every kind, must leave each
// command ending normally (documented default or a clear message), and never change a
// user's file.
struct BadInput {
    const char* name;
    std::string content; // used unless `directory`
    bool directory = false;
};

std::string repeated(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

std::vector<BadInput> badInputs(const std::string& root, const std::string& section) {
    const std::string row = "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\"/>";
    return {
        {"not well-formed", "<" + root + "><" + section + "><row Enable=\"Y\"></" + root + ">"},
        {"wrong root", "<Something_Else><" + section + ">" + row + "</" + section + "></Something_Else>"},
        {"missing sections", "<" + root + "/>"},
        {"empty file", ""},
        {"binary bytes", std::string("\x00\xff\xfe\x01<\x80\x81", 7)},
        {"non-UTF-8 text", "<" + root + "><" + section + "><row Slave_ID=\"\xe9\xff\"/></" + section + "><PROFINET_NAME_STA>\xe9\xe8</PROFINET_NAME_STA></" + root + ">"},
        {"numbers past 32 bits",
         "<" + root + "><" + section +
             "><row Enable=\"Y\" Slave_ID=\"99999999999\" Type=\"Coil Status\" Address=\"$FFFFFFFFF\" NPoint=\"-2147483649\" "
             "Position=\"0x7FFFFFFF\" Bit=\"-$80000000\"/></" +
             section + "><MODBUS_MASTER_NB_IN>4294967296</MODBUS_MASTER_NB_IN><PROFINET_IP1>-1</PROFINET_IP1></" + root +
             ">"},
        {"10 MB attribute",
         "<" + root + "><" + section + "><row Enable=\"Y\" Slave_ID=\"" + std::string(10 << 20, '7') + "\"/></" +
             section + "><PROFINET_NAME_STA>" + std::string(10 << 20, 'a') + "</PROFINET_NAME_STA></" + root + ">"},
        {"100000 rows", "<" + root + "><" + section + ">" + repeated(row, 100000) + "</" + section + "></" + root + ">"},
        {"a directory", "", true},
    };
}

class MalformedFiles : public testing::CliTestBase {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"new", "P"}).status, 0);
        ASSERT_EQ(run({"params", "set", "MODBUS_MASTER_NB_IN=64"}).status, 0);
    }

    // Every file below the program directory with its bytes, outputs of the tool left out.
    std::map<fs::path, std::string> snapshot() const {
        std::map<fs::path, std::string> files;
        for (auto it = fs::recursive_directory_iterator(home.path()); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = fs::relative(it->path(), home.path());
            if (relative.begin()->string() == "out" || relative.parent_path().filename() == "bin" ||
                relative == "Ethernet_Update.xml")
                continue;
            files[relative] = it->is_regular_file() ? testing::readFile(it->path()) : "<dir>";
        }
        return files;
    }

    void place(const fs::path& file, const BadInput& input) {
        fs::remove_all(file);
        if (input.directory)
            fs::create_directory(file);
        else
            testing::writeFile(file, input.content);
    }

    // As a build of the variant; the CANopen builds also write the EDS file.
    void runEveryCommand(const std::string& where, int code = 25) {
        const auto before = snapshot();
        const std::vector<std::vector<std::string>> commands = {
            {"info"},  {"projects"}, {"params", "show"},  {"params", "check"},
            {"check"}, {"build"},    {"gsdml", "--out", (home / "out").string()}, {"open", "P"},
        };
        std::vector<std::vector<std::string>> all = commands;
        all.push_back({"map", "--csv"});
        all.push_back({"table", "export", code == 8 ? "PDO_CANopen" : "ModbusM_SetAccess"});
        if (code == 8) all.push_back({"eds", "--out", (home / "out" / "converter.eds").string()});
        fs::create_directories(home / "out");
        for (const auto& command : all) {
            SCOPED_TRACE(where + ": " + command[0] + (command.size() > 1 ? " " + command[1] : ""));
            const testing::CliRun r = run(command, code);
            EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
            if (r.status != 0) {
                EXPECT_FALSE(r.err.empty() && r.out.empty()) << "a failure says why";
            }
        }
        // "open" rewrites the settings file with the same values, byte for byte.
        EXPECT_EQ(snapshot(), before);
    }
};

TEST_F(MalformedFiles, ProjectFilesAreReadSafelyAndKeptIntact) {
    struct Target {
        fs::path file;
        std::string root, section;
    };
    const Target targets[] = {
        {project() / "ParGen.xml", "Par_Gen", "Unused"},
        {project() / "ModbusM_SetAccess.xml", "ModbusM_SetAccess", "Modbus_Read"},
        {project() / "SNMP_Trap.xml", "SNMP_Trap", "SNMP_Trap_Read"},
    };
    for (const Target& target : targets) {
        const std::string good = fs::exists(target.file) ? testing::readFile(target.file) : std::string();
        for (const BadInput& input : badInputs(target.root, target.section)) {
            place(target.file, input);
            runEveryCommand(target.file.filename().string() + " / " + input.name);
        }
        fs::remove_all(target.file);
        if (!good.empty()) testing::writeFile(target.file, good);
    }
}

TEST_F(MalformedFiles, CanOpenTableFilesAreReadSafelyAndKeptIntact) {
    struct Target {
        const char* file;
        std::string root, section;
    };
    const Target targets[] = {
        {"SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "SDO_Read"},
        {"SDO_Client_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "SDO_Write"},
        {"PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "Receive_PDO"},
        {"NodeGuard.xml", "Node_Guarding", "row"},
        {"ReStart_CANopen.xml", "Enable_ReStart_CANopen", "row"},
    };
    for (const Target& target : targets) {
        for (const BadInput& input : badInputs(target.root, target.section)) {
            place(project() / target.file, input);
            runEveryCommand(std::string(target.file) + " / " + input.name, 8);
        }
        fs::remove_all(project() / target.file);
    }
}

TEST_F(MalformedFiles, MalformedParametersAreReportedNotGuessed) {
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_IP1>10</Par_Gen>");
    const std::string before = testing::readFile(project() / "ParGen.xml");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"params", "check"}, {"check"}, {"build"}}) {
        SCOPED_TRACE(command[0]);
        const testing::CliRun r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.out + r.err).find("ParGen.xml"), std::string::npos) << r.err;
    }
    EXPECT_EQ(testing::readFile(project() / "ParGen.xml"), before);
    EXPECT_TRUE(fs::is_empty(project() / "bin")) << "no bank file from a project that cannot be read";
}

TEST_F(MalformedFiles, SettingsAndLanguageFilesFallBackToDefaults) {
    for (const BadInput& input : badInputs("Conf_Settings", "lastproj")) {
        SCOPED_TRACE(input.name);
        place(home / "Mosaicor.xml", input);
        const testing::CliRun r = run({"projects"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "P\n");
    }
    fs::remove_all(home / "Mosaicor.xml");
    for (const BadInput& input : badInputs("x", "y")) {
        SCOPED_TRACE(input.name);
        place(home / "LANGUAGE" / "English.lng", input);
        const testing::CliRun r = run({"new", ""});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error! Name Project is not valid\n") << "the English texts stay when a file is bad";
    }
}

} // namespace
} // namespace mosaicor
