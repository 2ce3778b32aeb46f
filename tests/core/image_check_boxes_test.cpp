// A check-box cell is read one way by the table check and the image compiler: ticked when it
// reads exactly "Y". Only the send switches the compiler has always upper-cased stay so.
#include <gtest/gtest.h>

#include "core/image/image_compiler.h"
#include "core/tables/table_types.h"
#include "fault_text.h"
#include "image_test_support.h"

namespace mosaicor {
namespace {

using namespace mosaicor::testing;

struct CheckBoxCell {
    int code;
    const char* file;
    const char* root;
    const char* section; // "": rows directly under the root
    Attributes row;      // the cell's attribute is set to the value under test
    const char* attribute;
    bool caseBlind; // read upper-cased by the compiler
};

const Attributes kJ1939Receive = {{"DP", "0"},     {"PGN", "65265"},   {"SA", "0"},
                                  {"TP", "N"},     {"TP_Start", ""},   {"TP_NByte", ""},
                                  {"Delete", "N"}, {"OnRequest", "N"}, {"OnReq_Time", "0"}};
const Attributes kNmeaReceive = {{"PGN", "127488"}, {"SA", "0"},      {"TP", "N"},    {"FP", "N"},
                                 {"TP_Start", ""},  {"TP_NByte", ""}, {"Delete", "N"}};
const Attributes kNmeaSend = {
    {"Priority", "2"},   {"PGN", "127490"},       {"SA", "1"},       {"FP", "N"},        {"TP_NByte", "8"},
    {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"}, {"SendTimer", "20"}};
const Attributes kJ1939Send = {{"Priority", "3"},   {"DP", "0"},         {"PGN", "65267"},        {"SA", "2"},
                               {"TP_NByte", "8"},   {"On_Request", "N"}, {"On_Data_Change", "N"}, {"On_Timer", "N"},
                               {"SendTimer", "100"}};
const Attributes kClientWrite = {{"Device_ID", "3"},   {"Index", "4096"},  {"SubIndex", "0"},   {"NByte", "1"},
                                 {"Poll_Time", "100"}, {"On_Change", "N"}, {"Address_B1", "0"}, {"Address_B2", ""},
                                 {"Address_B3", ""},   {"Address_B4", ""}, {"Mnemonic", ""}};
Attributes pdo(const char* time) {
    Attributes row = {{"COB-ID", "$181"}, {"ADD_ID", "N"}, {"Dimension", "1"}, {"Address_B1", "0"}};
    for (int k = 2; k <= 8; ++k) row.emplace_back("Address_B" + std::to_string(k), "");
    row.emplace_back(time, "100");
    row.emplace_back("On_Change", "N");
    return row;
}

// Rows chosen so that the table check, where it reads the cell, answers differently for it:
// a transport or fast-packet row of 3 + 6 bytes is too long for a single frame, and an
// on-request time of -1 is refused only for rows on request.
const CheckBoxCell kCells[] = {
    {6, "J1939_Rec_Frames.xml", "Receive_J1939", "", with(with(kJ1939Receive, "TP_Start", "3"), "TP_NByte", "6"), "TP",
     false},
    {6, "J1939_Rec_Frames.xml", "Receive_J1939", "", kJ1939Receive, "Delete", false},
    {6, "J1939_Rec_Frames.xml", "Receive_J1939", "", with(kJ1939Receive, "OnReq_Time", "-1"), "OnRequest", false},
    {7, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000", "", with(with(kNmeaReceive, "TP_Start", "3"), "TP_NByte", "6"),
     "TP", false},
    {7, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000", "", with(with(kNmeaReceive, "TP_Start", "3"), "TP_NByte", "6"),
     "FP", false},
    {7, "NMEA_Rec_Frames.xml", "Receive_NMEA_2000", "", kNmeaReceive, "Delete", false},
    {7, "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "", kNmeaSend, "FP", false},
    {8, "SDO_Client_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "SDO_Write", kClientWrite, "On_Change", false},
    {8, "PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "Transmit_PDO", pdo("Send_Time"), "On_Change", false},
    {8, "PDO_CANopen.xml", "EtherNetIP_to_SDO_CANopen", "Receive_PDO", pdo("TimeOut"), "ADD_ID", false},
    {24, "ReStart_CANopen.xml", "Enable_ReStart_CANopen", "", {{"Enable_ReStart", "N"}}, "Enable_ReStart", false},
    {6, "J1939_Send_Frames.xml", "Receive_J1939", "", kJ1939Send, "On_Request", true},
    {7, "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "", kNmeaSend, "On_Data_Change", true},
    {7, "NMEA_Send_Frames.xml", "Receive_NMEA_2000", "", kNmeaSend, "On_Timer", true},
};

struct Reading {
    std::map<std::string, std::vector<std::uint8_t>> banks;
    std::string check; // the check's message, "" when it passes
};

Reading readWith(const CheckBoxCell& cell, const std::string& value) {
    const Variant variant = *Variant::fromCode(cell.code);
    ImageProject project;
    project.writeParGen({{"J1939_TIMEOUT", "7"}, {"NMEA2000_TIMEOUT", "9"}});
    const Attributes row = with(cell.row, cell.attribute, value);
    if (*cell.section)
        project.writeTable(cell.file, cell.root, {{cell.section, {row}}});
    else
        project.writeRows(cell.file, cell.root, {row});
    Reading reading;
    ImageCompiler compiler;
    const auto failure = compiler.buildImage(variant, project.paths(variant));
    EXPECT_FALSE(failure) << (failure ? describe(*failure) : "");
    reading.banks = bankFiles(compiler);
    for (const TableType* type : tableTypesOf(variant))
        if (projectFileName(type->file) == cell.file) {
            const TableCheck result = type->check(variant, project.path("ParGen.xml"), project.path(cell.file));
            reading.check = faultText(result.load.fault) + faultText(result.fault);
        }
    return reading;
}

TEST(CheckBoxCells, CheckAndCompilerReadThemAlike) {
    for (const CheckBoxCell& cell : kCells) {
        SCOPED_TRACE(std::string(cell.file) + " " + cell.attribute + " of variant " + std::to_string(cell.code));
        const Reading ticked = readWith(cell, "Y");
        const Reading lower = readWith(cell, "y");
        const Reading unticked = readWith(cell, "N");
        EXPECT_NE(ticked.banks, unticked.banks) << "the cell changes the image";
        if (cell.caseBlind) {
            EXPECT_EQ(lower.banks, ticked.banks);
            continue;
        }
        EXPECT_EQ(lower.banks, unticked.banks);
        EXPECT_EQ(lower.check, unticked.check);
        EXPECT_EQ(readWith(cell, " Y").banks, unticked.banks);
    }
}

// The hand-edited row of the report: checked as a single frame too long for its eight bytes,
// and compiled as one.
TEST(CheckBoxCells, LowerCaseTransportRowIsASingleFrame) {
    const Reading lower = readWith(kCells[0], "y");
    EXPECT_EQ(lower.check, "Error in row 1!! The Number Bytes plus Start Byte must be minor of 9");
    EXPECT_EQ(readWith(kCells[0], "Y").check, "");
    const std::vector<std::uint8_t>& frame = lower.banks.at("bank2.bin");
    EXPECT_EQ(le16(frame, 14), 3u);
    EXPECT_EQ(le16(frame, 16), 6u);
    EXPECT_EQ(le16(frame, 28), 0u) << "no transport protocol";
}

} // namespace
} // namespace mosaicor
