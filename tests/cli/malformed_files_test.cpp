/*
 * Replaces each file the tool reads with broken content of many kinds and checks that every
 * command still ends with status 0 or 1 and leaves all non-output files byte for byte as they
 * were. badInputs builds the broken variants from a target's root and section element names, place
 * puts one of them at a path, and runEveryCommand takes a snapshot, runs a command list chosen by
 * the variant code, and compares a second snapshot with the first. SetUp creates project P, which
 * every test then uses. Further tests check specific reactions: unreadable parameters block a
 * build, a symlink loop is an error and not a missing file, a FIFO is refused, and damaging CSV
 * imports are refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "cli_runner.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Every file the tool reads, replaced by bad content of every kind, must leave each
// command ending normally (documented default or a clear message), and never change a
// user's file.
struct BadInput {
    // Label shown in the SCOPED_TRACE messages.
    const char* name;
    std::string content; // used unless `directory`
    // When true, place creates an empty directory at the path instead of writing content.
    bool directory = false;
};

// Reserves the final size once; it is used for 100000 and 600 copies of a row.
std::string repeated(const std::string& part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// root and section are the target file's own element names, so the well-formed variants pass the
// root check and reach the section's rows.
std::vector<BadInput> badInputs(const std::string& root, const std::string& section) {
    // A valid row, reused by the wrong-root and 100000-row cases so that each of them is bad in
    // only the way it is meant to be.
    const std::string row = "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\"/>";
    return {
        {"not well-formed", "<" + root + "><" + section + "><row Enable=\"Y\"></" + root + ">"},
        {"wrong root", "<Something_Else><" + section + ">" + row + "</" + section + "></Something_Else>"},
        {"missing sections", "<" + root + "/>"},
        {"empty file", ""},
        {"binary bytes", std::string("\x00\xff\xfe\x01<\x80\x81", 7)},
        {"non-UTF-8 text", "<" + root + "><" + section + "><row Slave_ID=\"\xe9\xff\"/></" + section +
                               "><PROFINET_NAME_STA>\xe9\xe8</PROFINET_NAME_STA></" + root + ">"},
        {"numbers past 32 bits",
         "<" + root + "><" + section +
             "><row Enable=\"Y\" Slave_ID=\"99999999999\" Type=\"Coil Status\" Address=\"$FFFFFFFFF\" "
             "NPoint=\"-2147483649\" "
             "Position=\"0x7FFFFFFF\" Bit=\"-$80000000\"/></" +
             section + "><MODBUS_MASTER_NB_IN>4294967296</MODBUS_MASTER_NB_IN><PROFINET_IP1>-1</PROFINET_IP1></" +
             root + ">"},
        {"10 MB attribute", "<" + root + "><" + section + "><row Enable=\"Y\" Slave_ID=\"" +
                                std::string(10 << 20, '7') + "\"/></" + section + "><PROFINET_NAME_STA>" +
                                std::string(10 << 20, 'a') + "</PROFINET_NAME_STA></" + root + ">"},
        {"100000 rows",
         "<" + root + "><" + section + ">" + repeated(row, 100000) + "</" + section + "></" + root + ">"},
        {"a directory", "", true},
    };
}

// Fixture whose tests share project P; each test replaces one file at a time and checks how the
// tool reacts.
class MalformedFiles : public testing::CliTestBase {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"new", "P"}).status, 0);
        // Gives the project a stored value besides the defaults; a command that rewrote it from
        // defaults would change the snapshot.
        ASSERT_EQ(run({"params", "set", "MODBUS_MASTER_NB_IN=64"}).status, 0);
    }

    // Every file below the program directory with its bytes, outputs of the tool left out.
    std::map<fs::path, std::string> snapshot() const {
        // An ordered map keyed by relative path, so two snapshots compare entry by entry and a
        // difference names the path.
        std::map<fs::path, std::string> files;
        for (auto it = fs::recursive_directory_iterator(home.path()); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = fs::relative(it->path(), home.path());
            // Skips everything under out, every file whose parent directory is bin, and the
            // top-level Ethernet_Update.xml.
            if (relative.begin()->string() == "out" || relative.parent_path().filename() == "bin" ||
                relative == "Ethernet_Update.xml")
                continue;
            // Directories get a placeholder, so a directory that appears or disappears still
            // changes the map.
            files[relative] = it->is_regular_file() ? testing::readFile(it->path()) : "<dir>";
        }
        return files;
    }

    void place(const fs::path& file, const BadInput& input) {
        // The previous input may have left a directory at this path, and a file cannot be written
        // over one, so the path is cleared first.
        fs::remove_all(file);
        if (input.directory)
            fs::create_directory(file);
        else
            testing::writeFile(file, input.content);
    }

    // As a build of the variant; the CANopen builds also write the EDS file, the M-Bus builds
    // the address map of their meters.
    void runEveryCommand(const std::string& where, int code = 25) {
        // Taken before any command runs, so that out, which is created below, is the only change,
        // and snapshot ignores it.
        const auto before = snapshot();
        std::vector<std::vector<std::string>> commands = {
            {"info"},
            {"projects"},
            {"params", "show"},
            {"params", "check"},
            {"check"},
            {"build"},
            {"gsdml", "--out", (home / "out").string()},
            {"open", "P"},
        };
        // Code 8 adds the EDS export, and codes 10 and 21 add the meter map export; every other
        // code runs only the shared list.
        if (code == 8) commands.push_back({"eds", "--out", (home / "out" / "converter.eds").string()});
        if (code == 10 || code == 21)
            commands.push_back({"mbus", "export", "--out", (home / "out" / "map.csv").string()});
        commands.push_back({"map", "--csv"});
        // Code 8 exports PDO_CANopen; every other code exports ModbusM_SetAccess.
        commands.push_back({"table", "export", code == 8 ? "PDO_CANopen" : "ModbusM_SetAccess"});
        // gsdml and the exports write into out, so it must exist first.
        fs::create_directories(home / "out");
        for (const auto& command : commands) {
            // The trace names the command by its first two words, enough to tell apart "params
            // show" from "params check".
            SCOPED_TRACE(where + ": " + command[0] + (command.size() > 1 ? " " + command[1] : ""));
            const testing::CliRun r = run(command, code);
            // Only 0 or 1 passes: a malformed file may make a command fail, but not turn it into a
            // usage error or an abnormal end.
            EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
            if (r.status != 0) {
                // A failure with nothing on either stream fails the test.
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
        // Keeps the original content, if any, so that it can be restored and the next target runs
        // against a sound project.
        const std::string good = fs::exists(target.file) ? testing::readFile(target.file) : std::string();
        for (const BadInput& input : badInputs(target.root, target.section)) {
            place(target.file, input);
            runEveryCommand(target.file.filename().string() + " / " + input.name);
        }
        fs::remove_all(target.file);
        // A file that did not exist before stays absent.
        if (!good.empty()) testing::writeFile(target.file, good);
    }
}

TEST_F(MalformedFiles, MeterFileIsReadSafelyAndKeptIntact) {
    // The meter file is exercised under codes 10 and 21, both of which add the meter map export.
    for (const int code : {10, 21})
        for (const BadInput& input : badInputs("M-Bus_Network", "Nodo")) {
            place(project() / "M_Bus.xml", input);
            runEveryCommand("M_Bus.xml / " + std::string(input.name), code);
        }
    fs::remove_all(project() / "M_Bus.xml");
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
        // Code 8 adds the EDS export and the PDO_CANopen table export to the commands run against
        // each file.
        for (const BadInput& input : badInputs(target.root, target.section)) {
            place(project() / target.file, input);
            runEveryCommand(std::string(target.file) + " / " + input.name, 8);
        }
        fs::remove_all(project() / target.file);
    }
}

TEST_F(MalformedFiles, CanJ1939AndNmeaFilesAreReadSafelyAndKeptIntact) {
    struct Target {
        int code;
        const char* file;
        std::string root, section;
    };
    const Target targets[] = {
        {0, "CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", "Receive_Frames"},
        {0, "CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", "Send_Frames"},
        {0, "CAN_Rec_Info.xml", "Receive_Frames_Info", "row"},
        {15, "CAN_Send_Info.xml", "Send_Frames_Info", "row"},
        {6, "J1939_Rec_Frames.xml", "Receive_J1939", "row"},
        {32, "J1939_Send_Frames.xml", "Receive_J1939", "row"},
        {7, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000", "row"},
        {28, "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "row"},
    };
    for (const Target& target : targets) {
        std::vector<BadInput> inputs = badInputs(target.root, target.section);
        // These tables' own attributes at the edges of 32 bits, rows in a section or in the root.
        const std::string row = R"x(<row Cob_Id="$FFFFFFFFF" Type="2.0B (29 bits)" Dimension="4294967297" )x"
                                R"(B1="99999999999" B2="-7" B3="65535" PGN="0x7FFFFFFF" SA="-2147483649" )"
                                R"(TP="Y" FP="Y" TP_Start="2147483647" TP_NByte="2147483647" T_Type="ON TIMER"/>)";
        // Adds 600 rows directly under the root and 600 inside the section, all with values past
        // 32 bits, to the shared inputs for these tables.
        inputs.push_back({"numbers past 32 bits in the table's attributes",
                          "<" + target.root + ">" + repeated(row, 600) + "<" + target.section + ">" +
                              repeated(row, 600) + "</" + target.section + "></" + target.root + ">"});
        for (const BadInput& input : inputs) {
            place(project() / target.file, input);
            runEveryCommand(std::string(target.file) + " / " + input.name, target.code);
        }
        fs::remove_all(project() / target.file);
    }
}

TEST_F(MalformedFiles, DeviceNetModbusTcpAndDmxFilesAreReadSafelyAndKeptIntact) {
    struct Target {
        int code;
        const char* file;
        std::string root, section;
    };
    // ModbusTCPM_SetAccess.xml appears twice, under codes 11 and 19, with its read section and
    // then its write section.
    const Target targets[] = {
        {1, "DNETM_Net.xml", "DNET_Net", "row"},
        {1, "DNETM_DefOff.xml", "Define_Offset", "Nodo_DNET"},
        {11, "ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master", "Modbus_Read"},
        {19, "ModbusTCPM_SetAccess.xml", "PROFINET_Master_to_Modbus_TCP_Master", "Modbus_Write"},
        {22, "DMX_Default_Values.xml", "DMX_Default_Values", "Row"},
    };
    for (const Target& target : targets) {
        const fs::path file = project() / target.file;
        for (const BadInput& input : badInputs(target.root, target.section)) {
            place(file, input);
            runEveryCommand(std::string(target.file) + " / " + input.name, target.code);
        }
        fs::remove_all(file);
    }
}

TEST_F(MalformedFiles, MalformedParametersAreReportedNotGuessed) {
    // The PROFINET_IP1 element is never closed, so the file is not well-formed.
    testing::writeFile(project() / "ParGen.xml", "<Par_Gen><PROFINET_IP1>10</Par_Gen>");
    const std::string before = testing::readFile(project() / "ParGen.xml");
    // check, params check and build must each fail with 1 and name the file, not carry on with
    // defaults.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"params", "check"}, {"check"}, {"build"}}) {
        SCOPED_TRACE(command[0]);
        const testing::CliRun r = run(command);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE((r.out + r.err).find("ParGen.xml"), std::string::npos) << r.err;
    }
    // The bad file is left exactly as it was.
    EXPECT_EQ(testing::readFile(project() / "ParGen.xml"), before);
    EXPECT_TRUE(fs::is_empty(project() / "bin")) << "no bank file from a project that cannot be read";
}

// A file that is there but cannot be read is not a missing file: no command goes on as if
// the project were empty, and the bank files of the last build stay.
TEST_F(MalformedFiles, UnreadableFilesAreNotTakenForMissingOnes) {
    // A first, good build provides bank.bin to compare against at the end.
    ASSERT_EQ(run({"build"}).status, 0);
    const std::string bank = testing::readFile(project() / "bin" / "bank.bin");
    ASSERT_FALSE(bank.empty());
    for (const char* file : {"ParGen.xml", "ModbusM_SetAccess.xml"}) {
        fs::remove(project() / file);
        // Each file becomes a symlink to its own name, so the path still exists but opening it
        // fails with a symlink loop.
        fs::create_symlink(file, project() / file);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"check"}, {"build"}, {"gsdml", "--out", home.path().string()}}) {
            // gsdml runs only while ParGen.xml is the broken file.
            if (command[0] == "gsdml" && std::string(file) != "ParGen.xml") continue;
            SCOPED_TRACE(std::string(file) + " / " + command[0]);
            const testing::CliRun r = run(command);
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            // The message carries the system's error text, which tells the loop apart from a
            // missing file.
            EXPECT_NE((r.out + r.err).find("Too many levels of symbolic links"), std::string::npos) << r.out << r.err;
        }
        // The file stays absent for the rest of the test.
        fs::remove(project() / file);
    }
    // The failed builds left the last bank file untouched.
    EXPECT_EQ(testing::readFile(project() / "bin" / "bank.bin"), bank);
    for (const auto& entry : fs::directory_iterator(home.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("GSDML", 0), std::string::npos)
            << "no GSDML file from defaults: " << entry.path();
}

TEST_F(MalformedFiles, ImageExplainNeverOpensAFifo) {
    // Opening a FIFO for reading blocks until a writer appears, so the command has to refuse it by
    // file type before opening it.
    ASSERT_EQ(::mkfifo((home / "bank.bin").c_str(), 0600), 0);
    const testing::CliRun r = run({"image", "explain", (home / "bank.bin").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST_F(MalformedFiles, SettingsAndLanguageFilesFallBackToDefaults) {
    // With each bad settings file, projects still lists P and ends with status 0.
    for (const BadInput& input : badInputs("Conf_Settings", "lastproj")) {
        SCOPED_TRACE(input.name);
        place(home / "Mosaicor.xml", input);
        const testing::CliRun r = run({"projects"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "P\n");
    }
    fs::remove_all(home / "Mosaicor.xml");
    // x and y only fill in the XML templates; none of the variants is a valid language file.
    for (const BadInput& input : badInputs("x", "y")) {
        SCOPED_TRACE(input.name);
        place(home / "LANGUAGE" / "English.lng", input);
        // new with an empty name fails at once with a fixed message, which is compared in its
        // exact English wording.
        const testing::CliRun r = run({"new", ""});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error! Name Project is not valid\n") << "the English texts stay when a file is bad";
    }
}

// A CSV import that would empty the table, misread its columns or write what cannot be read
// back is refused and changes no file of the project.
TEST_F(MalformedFiles, CsvImportsThatWouldLoseOrBreakTheTableChangeNothing) {
    const std::string header =
        "Section,Enable,Slave_ID,Type,Address,NPoint,PollTime,MaxError,Position,Bit,Swap,Swap_Word,Mnemonic";
    const std::string row = "Modbus_Read,Y,1,Holding Register,0,1,1,0,0,,N,N,";
    // One data row, with Mnemonic set to m; this import only passes with --allow-empty, and the
    // same content without that option is the "a section left out" case below.
    testing::writeFile(home / "good.csv", header + "\r\n" + row + "m\r\n");
    ASSERT_EQ(run({"table", "import", "ModbusM_SetAccess", (home / "good.csv").string(), "--allow-empty"}).status, 0);
    // Each case must end with status 1 and a message, and must change nothing; "one data row" has
    // no header line.
    const BadInput inputs[] = {
        {"empty file", ""},
        {"blank lines", "\r\n\r\n\n"},
        {"CR line ends, no header", row + "m\r" + row + "n\r"},
        {"one data row", row + "m\r\n"},
        {"misspelt column", "Section,Enable,Slave_ID,Typ\r\n"},
        {"missing column", "Section,Enable,Slave_ID\r\nModbus_Read,Y,1\r\n"},
        {"header only", header + "\r\n"},
        {"a section left out", header + "\r\n" + row + "m\r\n"},
        {"16 MB mnemonic", header + "\r\n" + row + std::string(16 << 20, 'm') + "\r\n"},
        {"unclosed quote", header + "\r\n" + row + "\"m\r\n"},
        {"binary bytes", std::string("\x00\xff\xfe\x01\r\x80\x81", 7)},
        {"a directory", "", true},
    };
    for (const BadInput& input : inputs) {
        SCOPED_TRACE(input.name);
        place(home / "bad.csv", input);
        // Taken after place, because bad.csv lies inside home and is part of the snapshot.
        const auto before = snapshot();
        const testing::CliRun r = run({"table", "import", "ModbusM_SetAccess", (home / "bad.csv").string()});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
} // namespace mosaicor
