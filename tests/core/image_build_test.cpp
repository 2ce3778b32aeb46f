/*
 * Builds bank files through ImageCompiler from projects made with Shell. It checks the written
 * bytes, that rebuilds repeat them exactly, and that a refused build or a failed write leaves
 * earlier files alone. It also checks that a bank set swapped under a journal ends whole after a
 * crash. Before each test, the ImageBuild fixture creates a variant-25 project in a temporary home
 * and writes its ParGen and Modbus access files. buildImage must succeed before writeBankFiles has
 * anything to write, and a failed build makes the next write report NotBuilt.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "core/image/image_compiler.h"
#include "core/project/shell.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

namespace fs = std::filesystem;
using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Copies the file's characters into a byte vector, for comparison with built images.
Bytes fileBytes(const fs::path& file) {
    const std::string text = readFile(file);
    return {text.begin(), text.end()};
}

// A variant-25 project made through the shell, with files written as a user's editor would.
class ImageBuild : public ::testing::Test {
protected:
    void SetUp() override {
        shell.startUp();
        // createProject gives a failure on error, so an empty result means the project exists and
        // its files can be written.
        ASSERT_FALSE(shell.createProject("Line"));
        writeFile(shell.projectFile(ProjectFile::ParGen),
                  "<Par_Gen><!--SW_VERSION = 1.003--><PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                  "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>7</PROFINET_IP4><PROFINET_NAME_STA>press-7"
                  "</PROFINET_NAME_STA><MODBUS_MASTER_BAUDRATE>3</MODBUS_MASTER_BAUDRATE></Par_Gen>");
        // The write row starts enabled; writeAccess lets a test pass another Enable value.
        writeAccess("Y");
    }
    void writeAccess(const std::string& writeEnable) {
        writeFile(
            shell.projectFile(ProjectFile::ModbusMSetAccess),
            "<ModbusM_SetAccess>\n<!--SW_VERSION = 1.003-->\n<Modbus_Read>\n"
            "<row Enable=\"Y\" Slave_ID=\"5\" Type=\"Input Register\" Address=\"100\" NPoint=\"2\" "
            "PollTime=\"200\" MaxError=\"3\" Position=\"0\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\"/>\n"
            "</Modbus_Read>\n<Modbus_Write>\n"
            "<row Enable=\"" +
                writeEnable +
                "\" Slave_ID=\"6\" Type=\"Coil Status\" Address=\"1\" NPoint=\"1\" "
                "PollTime=\"0\" OnChange=\"Y\" MaxError=\"3\" Position=\"4\" Bit=\"2\" Swap=\"N\" Swap_Word=\"N\" "
                "Force_F16=\"N\"/>\n</Modbus_Write>\n</ModbusM_SetAccess>");
    }
    // Builds from the files the shell's project lists, so a build sees whatever was last written
    // to them.
    std::optional<BuildFailure> build(ImageCompiler& compiler) {
        return compiler.buildImage(shell.variant(), shell.project().files);
    }

    TempDir home;
    // Each test gets its own temporary home, so program directories and projects never carry over
    // between tests.
    Shell shell{*Variant::fromCode(25), ProgramDirs::under(home.path())};
};

TEST_F(ImageBuild, BuildsAndWritesTheBankFilesOfTheProject) {
    ImageCompiler compiler;
    ASSERT_FALSE(build(compiler));
    const BankWrite write = compiler.writeBankFiles(shell.binDirectory());
    ASSERT_FALSE(write.failure);
    // One 2048-byte parameter block plus a 32-byte entry each for the read row and the write row:
    // 2048 + 2 × 32 = 2112.
    EXPECT_EQ(write.written, (std::vector<WrittenFile>{{"bank.bin", 2048 + 64}}));
    const Bytes bank = fileBytes(shell.binDirectory() / "bank.bin");
    ASSERT_EQ(bank.size(), 2048u + 64);
    EXPECT_EQ(slice(bank, 40, 4), (Bytes{10, 0, 0, 7}));
    EXPECT_EQ(le32(bank, 12), 9600u);
    // The station name "press-7" with its closing zero byte, at offset 680.
    EXPECT_EQ(textAt(bank, 680, 8), std::string("press-7\0", 8));
    // Entry count: one read row plus one write row.
    EXPECT_EQ(le32(bank, 72), 2u);
    // Input register 100, 2 points at position 0; coil 1 written on change from position 4, bit 2.
    EXPECT_EQ(slice(bank, 2048, 14), (Bytes{0, 0, 0, 0, 200, 0, 0, 0, 5, 4, 100, 0, 2, 0}));
    EXPECT_EQ(bank[2048 + 30], 4);
    // The write entry follows the read entry at 2048 + 32 = 2080.
    EXPECT_EQ(slice(bank, 2080, 14), (Bytes{4, 0, 2, 0, 0, 0, 0, 0, 6, 5, 1, 0, 1, 0}));
    EXPECT_EQ(slice(bank, 2080 + 30, 2), (Bytes{1, 0x01}));
}

TEST_F(ImageBuild, RebuildsAreByteIdenticalWhateverCameBefore) {
    ImageCompiler first;
    ASSERT_FALSE(build(first));
    const auto reference = bankFiles(first);

    // The same compiler after a larger build of another variant: nothing of it stays.
    ImageCompiler reused;
    ImageProject larger;
    larger.writeParGen({{"SNMP_MapType", "1"}, {"PROFINET_NAME_STA", "other"}});
    // 100 read rows and 100 write rows make variant 18's tables far larger than this project's, so
    // anything left over from that build would show as extra or changed bytes.
    larger.writeAccess(std::vector<Attributes>(100, readRow(9)), std::vector<Attributes>(100, writeRow(9)));
    larger.writeTrap({{{"Enable", "Y"}, {"Description", "x"}}}, {});
    ASSERT_FALSE(reused.buildImage(*Variant::fromCode(18), larger.paths()));
    ASSERT_FALSE(build(reused));
    EXPECT_EQ(bankFiles(reused), reference);
    // A second build in a row must also match, so a build does not depend on the one just before
    // it.
    ASSERT_FALSE(build(reused));
    EXPECT_EQ(bankFiles(reused), reference);
}

TEST_F(ImageBuild, ARefusedBuildLeavesThePreviousFiles) {
    ImageCompiler compiler;
    ASSERT_FALSE(build(compiler));
    ASSERT_FALSE(compiler.writeBankFiles(shell.binDirectory()).failure);
    const Bytes before = fileBytes(shell.binDirectory() / "bank.bin");

    // NPoint "two" is not an integer, so the build fails and names the file, section, row and
    // attribute.
    writeFile(shell.projectFile(ProjectFile::ModbusMSetAccess),
              "<ModbusM_SetAccess><Modbus_Read><row Slave_ID=\"5\" Type=\"Input Register\" Address=\"100\" "
              "NPoint=\"two\" PollTime=\"200\" MaxError=\"3\" Position=\"0\"/></Modbus_Read><Modbus_Write/>"
              "</ModbusM_SetAccess>");
    const auto failure = build(compiler);
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe(*failure), "Error! ModbusM_SetAccess.xml, section \"Modbus_Read\", row 1: \"two\" in attribute "
                                  "\"NPoint\" is not a valid integer value");
    // After the refused build the compiler has nothing to write, so writeBankFiles returns
    // NotBuilt instead of the earlier good files.
    const BankWrite write = compiler.writeBankFiles(shell.binDirectory());
    ASSERT_TRUE(write.failure);
    EXPECT_EQ(write.failure->kind, BuildFailure::Kind::NotBuilt);
    EXPECT_TRUE(write.written.empty());
    // bank.bin on disk still holds the bytes of the earlier successful write.
    EXPECT_EQ(fileBytes(shell.binDirectory() / "bank.bin"), before);
}

TEST_F(ImageBuild, AFileThatCannotBeWrittenIsReported) {
    ImageCompiler compiler;
    ASSERT_FALSE(build(compiler));
    // A directory named bank.bin, kept non-empty by its child, stands where the file must go, so
    // writing the file fails.
    fs::create_directories(shell.binDirectory() / "bank.bin" / "locked");
    const BankWrite write = compiler.writeBankFiles(shell.binDirectory());
    ASSERT_TRUE(write.failure);
    EXPECT_EQ(write.failure->kind, BuildFailure::Kind::WriteFailed);
    EXPECT_NE(write.failure->file.find("bank.bin"), std::string::npos);
    EXPECT_TRUE(write.written.empty());

    // A bin directory that went missing is made again.
    fs::remove_all(shell.binDirectory());
    // The same compiler keeps its built files after a failed write, so it can write again without
    // a new build.
    const BankWrite again = compiler.writeBankFiles(shell.binDirectory());
    ASSERT_FALSE(again.failure);
    EXPECT_EQ(fs::file_size(shell.binDirectory() / "bank.bin"), 2048u + 64);
}

TEST(ImageBuildAvailability, EveryVariantHasABuilder) {
    for (int code : Variant::allCodes()) EXPECT_TRUE(imageBuildAvailable(*Variant::fromCode(code))) << code;
}

// A crash between two renames of a bank set leaves, after the next start, the whole old set or
// the whole new one. The crash is a file layer that stops at the Nth rename.
TEST(ImageBankSet, ACrashAtAnyRenameLeavesTheOldOrTheNewSet) {
    using Files = std::map<std::string, std::string>;
    // Collects only files whose names start with "bank", so the journal and any other files in bin
    // are left out.
    const auto bankFiles = [](const fs::path& bin) {
        Files files;
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().filename().string().rfind("bank", 0) == 0)
                files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    };
    // Rename 1 puts the journal in place, renames 2 to 4 the three bank files of variant 18.
    for (int crashAt = 1; crashAt <= 4; ++crashAt) {
        SCOPED_TRACE(::testing::Message() << "crash at rename " << crashAt);
        TempDir home;
        Shell shell{*Variant::fromCode(18), ProgramDirs::under(home.path())};
        shell.startUp();
        ASSERT_FALSE(shell.createProject("Set"));
        ASSERT_FALSE(shell.saveSettings().fault);
        // Sets PROFINET_IP4 and MODBUS_MASTER_NB_IN to the same value, so the sets built from "7"
        // and "9" differ. Each call builds with a new compiler.
        const auto build = [&](const std::string& ip, const RenameFile& rename) {
            writeFile(shell.projectFile(ProjectFile::ParGen), "<Par_Gen><PROFINET_IP4>" + ip +
                                                                  "</PROFINET_IP4><MODBUS_MASTER_NB_IN>" + ip +
                                                                  "</MODBUS_MASTER_NB_IN></Par_Gen>");
            ImageCompiler compiler;
            EXPECT_FALSE(compiler.buildImage(shell.variant(), shell.project().files));
            return compiler.writeBankFiles(shell.binDirectory(), rename);
        };
        ASSERT_FALSE(build("7", renameFile).failure);
        const Files oldSet = bankFiles(shell.binDirectory());
        ASSERT_EQ(oldSet.size(), 3u);

        int renames = 0;
        // The counted rename returns EIO instead of renaming, and the renames before it go through
        // normally.
        const BankWrite crashed = build("9", [&](const fs::path& from, const fs::path& to) {
            return ++renames == crashAt ? EIO : renameFile(from, to);
        });
        EXPECT_TRUE(crashed.failure);

        // A new Shell on the same home stands for the next start; its startUp completes or drops
        // the interrupted swap.
        Shell next{*Variant::fromCode(18), ProgramDirs::under(home.path())};
        next.startUp();
        const Files after = bankFiles(next.binDirectory());
        ImageCompiler compiler;
        ASSERT_FALSE(compiler.buildImage(next.variant(), next.project().files));
        Files newSet;
        for (const BankContent& content : compiler.bankFiles())
            newSet[std::string(content.name)] =
                std::string(reinterpret_cast<const char*>(content.bytes.data()), content.bytes.size());
        // The new set must differ from the old one, or the check below could not tell which set
        // survived.
        ASSERT_NE(newSet, oldSet);
        EXPECT_TRUE(after == oldSet || after == newSet);
        // A crash at rename 1 means the journal never arrived and the old set remains. A crash at
        // renames 2 to 4 means the start finishes the swap and the new set appears.
        EXPECT_EQ(after == newSet, crashAt > 1) << "once the journal is in place the swap is finished";
        EXPECT_FALSE(fs::exists(next.binDirectory() / kFileSetJournal));
    }
}

} // namespace
} // namespace mosaicor
