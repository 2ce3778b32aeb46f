// What the CAN, J1939, NMEA 2000 and CANopen variants write, each from a project that fills
// every slot of its tables.
#include <gtest/gtest.h>

#include "core/image/image_compiler.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;
using Bytes = std::vector<std::uint8_t>;

// Decimal text of a count, for attribute values.
std::string n(std::size_t value) { return std::to_string(value); }

// One directory holding the full tables of all four families; each variant reads its own.
void writeMaximalProject(ImageProject& project) {
    // Besides the station name, sets the CAN bit-rate index, J1939 peer to peer, CANopen sync and
    // SNMP version 1, so each family finds parameters of its own.
    project.writeParGen({{"PROFINET_NAME_STA", "maximal"},
                         {"CAN_BAUDRATE", "7"},
                         {"J1939_PEER_TO_PEER", "1"},
                         {"CANopen_Sync_Enable", "1"},
                         {"SNMP_VERSION1", "1"}});
    std::vector<Attributes> receive, send, info;
    // 512 receive plus 512 send frames fill the 1024 frame slots exactly; at 32 bytes a frame,
    // that makes the 32768-byte bank2.bin of the first four variants below.
    for (std::size_t i = 0; i < 512; ++i) {
        receive.push_back({{"Cob_Id", n(0x100 + i)},
                           {"Type", "2.0A (11 bits)"},
                           {"Dimension", "8"},
                           {"TimeOut", n(i)},
                           {"Mnemonic", "r"}});
        send.push_back({{"Cob_Id", n(0x10000 + i)},
                        {"Type", "2.0B (29 bits)"},
                        {"Dimension", "8"},
                        {"Send_Type", "On Timer"},
                        {"Timer_Send", n(i)},
                        {"Mnemonic", "s"}});
        Attributes positions;
        // Eight data positions per frame, wrapping at 1024 so each stays below that value.
        for (std::size_t k = 0; k < 8; ++k) positions.emplace_back("B" + n(k + 1), n((8 * i + k) % 1024));
        info.push_back(positions);
    }
    project.writeTable("CAN_Rec_Frames.xml", "PROFINET_to_Receive_CAN", {{"Receive_Frames", receive}});
    project.writeTable("CAN_Send_Frames.xml", "PROFINET_to_Send_CAN", {{"Send_Frames", send}});
    // The same info rows serve both receive and send frames.
    project.writeRows("CAN_Rec_Info.xml", "Receive_Frames_Info", info);
    project.writeRows("CAN_Send_Info.xml", "Send_Frames_Info", info);

    std::vector<Attributes> pgnReceive, pgnSend;
    for (std::size_t i = 0; i < 512; ++i) {
        // PGN rows alternate the data page, cycle the source address through 0 to 255 and set FP
        // on every third row, so each flag takes both values.
        pgnReceive.push_back({{"DP", n(i % 2)},
                              {"PGN", n(60000 + i)},
                              {"SA", n(i % 256)},
                              {"TP", "N"},
                              {"FP", i % 3 ? "N" : "Y"},
                              {"TP_Start", "0"},
                              {"TP_NByte", "2"},
                              {"Delete", "Y"},
                              {"OnRequest", "Y"},
                              {"OnReq_Time", "100"}});
        pgnSend.push_back({{"Priority", n(i % 8)},
                           {"DP", "0"},
                           {"PGN", n(i)},
                           {"SA", "1"},
                           {"FP", "N"},
                           {"TP_NByte", "2"},
                           {"On_Timer", "Y"},
                           {"SendTimer", "10"}});
    }
    project.writeRows("J1939_Rec_Frames.xml", "Receive_J1939", pgnReceive);
    // The send file is written under the same section name as the receive file.
    project.writeRows("J1939_Send_Frames.xml", "Receive_J1939", pgnSend);
    // The NMEA 2000 files take the same rows as the J1939 files.
    project.writeRows("NMEA_Rec_Frames.xml", "Receive_NMEA_2000", pgnReceive);
    project.writeRows("NMEA_Send_Frames.xml", "Receive_NMEA_2000", pgnSend);

    // Makes count SDO rows. Server rows carry index, subindex, size and four addresses; client
    // rows also carry a device ID cycling from 1 to 127, a poll time and on-change.
    const auto sdo = [](std::size_t count, bool client) {
        std::vector<Attributes> rows;
        for (std::size_t i = 0; i < count; ++i) {
            Attributes row = {{"Index", n(0x2000 + i)}, {"SubIndex", n(i % 256)}, {"NByte", "4"}};
            if (client)
                row.insert(row.end(), {{"Device_ID", n(1 + i % 127)}, {"Poll_Time", "100"}, {"On_Change", "Y"}});
            for (std::size_t k = 1; k <= 4; ++k) row.emplace_back("Address_B" + n(k), n((4 * i + k) % 1440));
            rows.push_back(row);
        }
        return rows;
    };
    // 512 rows each for read and write on the server, and 256 each on the client.
    project.writeTable("SDO_Server_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                       {{"SDO_Read", sdo(512, false)}, {"SDO_Write", sdo(512, false)}});
    project.writeTable("SDO_Client_CANopen.xml", "EtherNetIP_to_SDO_CANopen",
                       {{"SDO_Read", sdo(256, true)}, {"SDO_Write", sdo(256, true)}});
    std::vector<Attributes> pdos;
    for (std::size_t i = 0; i < 128; ++i) {
        Attributes row = {{"COB-ID", n(0x180 + i)}, {"ADD_ID", "Y"},     {"Dimension", "8"},
                          {"TimeOut", "10"},        {"Send_Time", "20"}, {"On_Change", "N"}};
        // Eight addresses per PDO, wrapping at 1440.
        for (std::size_t k = 1; k <= 8; ++k) row.emplace_back("Address_B" + n(k), n((8 * i + k) % 1440));
        pdos.push_back(row);
    }
    project.writeTable("PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen", {{"Receive_PDO", pdos}, {"Transmit_PDO", pdos}});
    std::vector<Attributes> nodes, restart;
    // 128 rows with node IDs cycling from 1 to 127, so the last row repeats node 1.
    for (std::size_t i = 0; i < 128; ++i)
        nodes.push_back({{"NodeID", n(1 + i % 127)}, {"GuardTime", n(100 + i)}, {"LifeTimeFactor", "3"}});
    // 127 restart flags alternating N and Y.
    for (std::size_t i = 0; i < 127; ++i) restart.push_back({{"Enable_ReStart", i % 2 ? "Y" : "N"}});
    project.writeRows("NodeGuard.xml", "Node_Guarding", nodes);
    project.writeRows("ReStart_CANopen.xml", "Enable_ReStart_CANopen", restart);

    std::vector<Attributes> trapRead, trapWrite;
    // 256 trap rows on each side, all enabled.
    for (std::size_t i = 0; i < 256; ++i) {
        trapRead.push_back({{"Enable", "Y"}, {"Position", n(i)}, {"IP_Address", "10.0.0.1"}, {"Description", "d"}});
        trapWrite.push_back({{"Enable", "Y"}, {"Position", n(i)}});
    }
    project.writeTrap(trapRead, trapWrite);
}

// For each variant, the written files in order with their sizes. The 26624-byte bank1.bin of
// variants 15 and 34 is 2048 + 24576, the parameter block plus the SNMP tables that CanImage
// checks for them.
TEST(CanSideImages, FilesOfEachVariantFromFullTables) {
    ImageProject project;
    writeMaximalProject(project);
    const struct {
        int code;
        std::vector<WrittenFile> files;
    } cases[] = {
        {0, {{"bank1.bin", 2048}, {"bank2.bin", 32768}, {"bank3.bin", 2048}}},
        {27, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
        {15, {{"bank1.bin", 26624}, {"bank2.bin", 32768}}},
        {34, {{"bank1.bin", 26624}, {"bank2.bin", 32768}}},
        {6, {{"bank1.bin", 2048}, {"bank2.bin", 32768}, {"bank3.bin", 2048}}},
        {14, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
        {32, {{"bank1.bin", 26624}, {"bank2.bin", 32768}}},
        {7, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
        {28, {{"bank1.bin", 2048}, {"bank2.bin", 32768}}},
        {8, {{"bank1.bin", 2560}, {"bank2.bin", 57344}, {"bank3.bin", 2048}, {"bank4.bin", 57856}}},
        {24, {{"bank1.bin", 2048}, {"bank2.bin", 57344}}},
        {33, {{"bank1.bin", 27136}, {"bank2.bin", 57344}}},
    };
    // other builds each variant right after the previous case's variant, while compiler builds the
    // same variant twice in a row, so both kinds of reuse must give the first bytes.
    ImageCompiler compiler;
    ImageCompiler other;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Variant variant = *Variant::fromCode(c.code);
        // Each variant reads its own files from the one directory the project writes.
        const auto failure = compiler.buildImage(variant, project.paths(variant));
        ASSERT_FALSE(failure) << describe(*failure);
        const BankWrite written = compiler.writeBankFiles(project.bin());
        ASSERT_FALSE(written.failure);
        // Written files are compared in order, by name and size.
        EXPECT_EQ(written.written, c.files);
        const auto first = bankFiles(compiler);

        // Built again by a compiler that last built another family, and once more in a row.
        ASSERT_FALSE(other.buildImage(variant, project.paths(variant)));
        EXPECT_EQ(bankFiles(other), first);
        ASSERT_FALSE(compiler.buildImage(variant, project.paths(variant)));
        EXPECT_EQ(bankFiles(compiler), first);
    }
}

} // namespace
} // namespace mosaicor
