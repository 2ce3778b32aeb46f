/*
 * Builds in memory the XML text of one full project for each family with table files, and hands
 * them out as a list that is built once. Small helpers each return one row or run of attributes
 * from an index, rows() wraps many such rows in a section's tags, and makeFamilyProjects pairs
 * each text with its ProjectFile role under a family name and variant code. The list's order
 * doubles as its index: the family bench registers one case per position and takes the first entry
 * as the Modbus master project.
 */
#pragma once

// Project files whose tables are full, one project for each family with table files, written
// as the table windows write them. The image build bench and the window bench share them.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/mbus/meter_config.h"
#include "core/tables/can_frames_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/variant/variant.h"

namespace mosaicor::bench {

// The usual PROFINET side with full exchange areas, then the family's own elements.
inline std::string parGen(const std::string& own) {
    // The adjacent literals join into one array, and adding own, a std::string, makes the result a
    // string with own placed just before the closing tag. With an empty own, as for DMX, only the
    // PROFINET part remains.
    return "<Par_Gen><PROFINET_IP1>192</PROFINET_IP1><PROFINET_IP2>168</PROFINET_IP2><PROFINET_IP3>0"
           "</PROFINET_IP3><PROFINET_IP4>5</PROFINET_IP4><PROFINET_SM1>255</PROFINET_SM1><PROFINET_SM2>255"
           "</PROFINET_SM2><PROFINET_SM3>255</PROFINET_SM3><PROFINET_SM4>0</PROFINET_SM4><PROFINET_GAT1>192"
           "</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2><PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1"
           "</PROFINET_GAT4><PROFINET_EN_GAT>1</PROFINET_EN_GAT><PROFINET_PORT>2000</PROFINET_PORT>"
           "<PROFINET_NAME_STA>devicename1</PROFINET_NAME_STA><PROFINET_NB_IN>1440</PROFINET_NB_IN>"
           "<PROFINET_NB_OUT>1440</PROFINET_NB_OUT>" +
           own + "</Par_Gen>";
}

// `count` rows made by `row`, wrapped in `open` and `close`.
inline std::string rows(const std::string& open, int count, const std::function<std::string(int)>& row,
                        const std::string& close) {
    // row is called with 0 to count - 1 in order; a count of zero gives just open followed by
    // close.
    std::ostringstream text;
    text << open;
    for (int i = 0; i < count; ++i) text << row(i);
    text << close;
    return text.str();
}

// Indices start at 0 here, so the first row has Slave_ID 1 and Address 0, and i = 248 gives
// Slave_ID 2. A write row adds OnChange after PollTime and Force_F16 after Swap_Word.
inline std::string modbusRow(int i, bool write) {
    std::ostringstream row;
    row << "<row Enable=\"Y\" Slave_ID=\"" << 1 + i % 247 << "\" Type=\""
        << (i % 2 ? "Holding Register" : "Coil Status") << "\" Address=\"" << i * 7
        << "\" NPoint=\"4\" PollTime=\"100\"" << (write ? " OnChange=\"N\"" : "") << " MaxError=\"3\" Position=\""
        << i % 500 << "\" Bit=\"" << i % 8 << "\" Swap=\"N\" Swap_Word=\"N\"" << (write ? " Force_F16=\"N\"" : "")
        << " Mnemonic=\"Poll " << i << "\"/>";
    return row.str();
}

inline std::string modbusTcpRow(int i, bool write) {
    std::ostringstream row;
    row << "<row IP_Address=\"10.0." << i / 200 << "." << 1 + i % 200 << "\" Port=\"502\" Slave_ID=\"" << 1 + i % 247
        << "\" Type=\"Holding Register\" Address=\"" << i * 3 << "\" NPoint=\"2\" PollTime=\"100\""
        << (write ? " OnChange=\"N\"" : "") << " MaxError=\"3\" Position=\"" << i % 700
        << "\" Bit=\"0\" Swap=\"N\" Swap_Word=\"N\"" << (write ? " Force_F16=\"N\"" : "") << " Mnemonic=\"Poll " << i
        << "\"/>";
    return row.str();
}

inline std::string canInfoRow(int i) {
    std::ostringstream row;
    row << "<row";
    // Position B(k+1) is (i * 8 + k) % 1440, so row i = 180 wraps back to 0.
    for (int k = 0; k < 8; ++k) row << " B" << k + 1 << "=\"" << (i * 8 + k) % 1440 << "\"";
    row << "/>";
    return row.str();
}

// PGN counts up from 61440 and SA is i % 253. With the 62 rows used below, PGNs run from 61440 to
// 61501 and TP_Start from 0 to 488.
inline std::string pgnReceiveRow(int i) {
    return "<row DP=\"0\" PGN=\"" + std::to_string(61440 + i) + "\" SA=\"" + std::to_string(i % 253) +
           "\" TP=\"N\" TP_Start=\"" + std::to_string(i * 8) +
           "\" TP_NByte=\"8\" Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"Frame " + std::to_string(i) +
           "\"/>";
}

// PGN counts up from 65280; every other attribute except SA and the mnemonic is the same on each
// row.
inline std::string pgnSendRow(int i) {
    return "<row Priority=\"6\" DP=\"0\" PGN=\"" + std::to_string(65280 + i) + "\" SA=\"" + std::to_string(i % 253) +
           "\" TP_NByte=\"8\" On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"Y\" SendTimer=\"100\" "
           "Mnemonic=\"Frame " +
           std::to_string(i) + "\"/>";
}

// Gives count attributes, Address_B1 upward, with values counting from first and wrapped at 1440;
// addresses(2, 4) gives Address_B1="4" Address_B2="5".
inline std::string addresses(int count, int first) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += " Address_B" + std::to_string(k + 1) + "=\"" + std::to_string((first + k) % 1440) + "\"";
    return text;
}

inline std::string sdoServerRow(int i) {
    // Index is a dollar sign before the decimal number 2000 + i. With 500 rows the two addresses
    // per row run from 0 to 999.
    return "<row Index=\"$" + std::to_string(2000 + i) + "\" SubIndex=\"1\" NByte=\"2\"" + addresses(2, i * 2) +
           " Mnemonic=\"object\"/>";
}

inline std::string sdoClientRow(int i, bool write) {
    // Device_ID cycles through 1 to 127 and the addresses start at 720, so 256 rows use 720 to
    // 1231; a write row adds On_Change.
    return "<row Device_ID=\"" + std::to_string(1 + i % 127) + "\" Index=\"$" + std::to_string(2000 + i) +
           "\" SubIndex=\"1\" NByte=\"2\" Poll_Time=\"100\"" + (write ? " On_Change=\"N\"" : "") +
           addresses(2, 720 + i * 2) + " Mnemonic=\"object\"/>";
}

inline std::string pdoRow(int i, bool transmit) {
    // Receive rows take COB-ID 0x180 + 1 + i (385 for i = 0) and transmit rows take 0x200 + 1 + i
    // (513). Both take eight addresses from i * 8, so matching receive and transmit rows share
    // them. Receive rows end with TimeOut, transmit rows with Send_Time and On_Change.
    return "<row COB-ID=\"" + std::to_string((transmit ? 0x200 : 0x180) + 1 + i) + "\" ADD_ID=\"N\" Dimension=\"8\"" +
           addresses(8, i * 8) + (transmit ? " Send_Time=\"100\" On_Change=\"N\"" : " TimeOut=\"100\"") +
           " Mnemonic=\"pdo\"/>";
}

// The meter window's file for 48 meters of 12 two-byte values each, with node state and
// identification: 1392 of the 1439 bytes the exchange area offers.
inline std::string meterNetwork() {
    // Fills a MeterConfig and serialises it with meterConfigXml for variant 10, the code that the
    // M-Bus entry below uses.
    MeterConfig config;
    for (int meter = 0; meter < 48; ++meter) {
        // emplace_back returns a reference to the new element, so each node and variable is filled
        // in place.
        TNodo& node = config.Nodi_List.emplace_back();
        node.Node_ID_Primary = 1 + meter;
        node.Description = "meter " + std::to_string(meter);
        node.Node_State = 1;
        node.Ident_Num = 1;
        for (int value = 0; value < 12; ++value) {
            TVariabile& variable = node.Var_List.emplace_back();
            variable.Description = "value " + std::to_string(value);
            // Type_Of_Data cycles through 2 to 9, and Storage_Number is the value's index, 0 to
            // 11.
            variable.Type_Of_Data = 2 + value % 8;
            variable.Dimension = 1;
            variable.Storage_Number = static_cast<std::uint32_t>(value);
        }
    }
    return meterConfigXml(config, *Variant::fromCode(10));
}

// One project file: its role and its full text.
struct InputFile {
    ProjectFile file;
    std::string text;
};

// One variant of a family and the full project files its build reads.
struct FamilyProject {
    const char* family;
    int code;
    std::vector<InputFile> inputs;
};

// Entries are pushed in a fixed order that becomes their index. The Modbus master entry must stay
// first for the bench that takes front().
inline std::vector<FamilyProject> makeFamilyProjects() {
    using PF = ProjectFile;
    std::vector<FamilyProject> projects;
    // The read and write sections are joined into one file, each with kModbusMasterRows rows.
    projects.push_back(
        {"Modbus master",
         25,
         {{PF::ParGen, parGen("<MODBUS_MASTER_NB_IN>1024</MODBUS_MASTER_NB_IN><MODBUS_MASTER_NB_OUT>1024"
                              "</MODBUS_MASTER_NB_OUT><MODBUS_MASTER_BAUDRATE>7</MODBUS_MASTER_BAUDRATE>")},
          {PF::ModbusMSetAccess, rows(
                                     "<ModbusM_SetAccess><!--SW_VERSION = 1.003--><Modbus_Read>", kModbusMasterRows,
                                     [](int i) { return modbusRow(i, false); }, "</Modbus_Read>") +
                                     rows(
                                         "<Modbus_Write>", kModbusMasterRows, [](int i) { return modbusRow(i, true); },
                                         "</Modbus_Write></ModbusM_SetAccess>")}}});
    // Uses the same row pattern as the CAN image bench, here with kCanFrameRows rows per file;
    // both info files get the same text.
    projects.push_back(
        {"CAN",
         0,
         {{PF::ParGen, parGen("<CAN_BAUDRATE>7</CAN_BAUDRATE><PROFINET_SEND_BACK_CAN_MESS>1"
                              "</PROFINET_SEND_BACK_CAN_MESS>")},
          {PF::CanRecFrames, rows(
                                 "<PROFINET_to_Receive_CAN><!--SW_VERSION = 1.114--><Receive_Frames>", kCanFrameRows,
                                 [](int i) {
                                     std::ostringstream row;
                                     row << "<row Cob_Id=\"0x" << std::hex << 0x100 + i << std::dec << "\" Type=\""
                                         << (i % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)")
                                         << "\" Dimension=\"8\" TimeOut=\"" << i * 10 << "\" Mnemonic=\"Frame " << i
                                         << "\"/>";
                                     return row.str();
                                 },
                                 "</Receive_Frames></PROFINET_to_Receive_CAN>")},
          {PF::CanSendFrames, rows(
                                  "<PROFINET_to_Send_CAN><!--SW_VERSION = 1.114--><Send_Frames>", kCanFrameRows,
                                  [](int i) {
                                      return "<row Cob_Id=\"" + std::to_string(0x400 + i) +
                                             "\" Type=\"2.0A (11 bits)\" Dimension=\"8\" Send_Type=\"" +
                                             (i % 2 ? "On Data Change" : "On Timer") +
                                             "\" Timer_Send=\"100\" Mnemonic=\"Frame " + std::to_string(i) + "\"/>";
                                  },
                                  "</Send_Frames></PROFINET_to_Send_CAN>")},
          {PF::CanRecInfo, rows("<Frames_Info><!--SW_VERSION = 1.114-->", kCanFrameRows, canInfoRow, "</Frames_Info>")},
          {PF::CanSendInfo,
           rows("<Frames_Info><!--SW_VERSION = 1.114-->", kCanFrameRows, canInfoRow, "</Frames_Info>")}}});
    // Both J1939 files, receive and send, use the Receive_J1939 root element, and each has 62
    // rows.
    projects.push_back(
        {"J1939",
         6,
         {{PF::ParGen, parGen("<J1939_BAUDRATE>9</J1939_BAUDRATE><J1939_ID>$25</J1939_ID>")},
          {PF::J1939RecFrames, rows("<Receive_J1939><!--SW_VERSION = 1.207-->", 62, pgnReceiveRow, "</Receive_J1939>")},
          {PF::J1939SendFrames,
           rows("<Receive_J1939><!--SW_VERSION = 1.207-->", 62, pgnSendRow, "</Receive_J1939>")}}});
    // Uses the same row builders as J1939, with its own root element and baud rate element.
    projects.push_back({"NMEA 2000",
                        7,
                        {{PF::ParGen, parGen("<NMEA2000_BAUDRATE>8</NMEA2000_BAUDRATE>")},
                         {PF::NmeaRecFrames, rows("<Receive_NMEA_2000><!--SW_VERSION = 1.004-->", 62, pgnReceiveRow,
                                                  "</Receive_NMEA_2000>")},
                         {PF::NmeaSendFrames, rows("<Receive_NMEA_2000><!--SW_VERSION = 1.004-->", 62, pgnSendRow,
                                                   "</Receive_NMEA_2000>")}}});
    // The SDO server file repeats the same 500 rows in its read and write sections, and the
    // restart file enables only the odd rows among its 127.
    projects.push_back(
        {"CANopen",
         8,
         {{PF::ParGen, parGen("<CANopen_BAUDRATE>7</CANopen_BAUDRATE><CANopen_IDDev>1</CANopen_IDDev>")},
          {PF::SdoServerCanOpen,
           rows("<EtherNetIP_to_SDO_CANopen><!--SW_VERSION = 1.511--><SDO_Read>", 500, sdoServerRow, "</SDO_Read>") +
               rows("<SDO_Write>", 500, sdoServerRow, "</SDO_Write></EtherNetIP_to_SDO_CANopen>")},
          {PF::SdoClientCanOpen, rows(
                                     "<EtherNetIP_to_SDO_CANopen><!--SW_VERSION = 1.511--><SDO_Read>", 256,
                                     [](int i) { return sdoClientRow(i, false); }, "</SDO_Read>") +
                                     rows(
                                         "<SDO_Write>", 256, [](int i) { return sdoClientRow(i, true); },
                                         "</SDO_Write></EtherNetIP_to_SDO_CANopen>")},
          {PF::PdoCanOpen, rows(
                               "<EtherNetIP_to_SDO_CANopen><!--SW_VERSION = 1.511--><Receive_PDO>", 30,
                               [](int i) { return pdoRow(i, false); }, "</Receive_PDO>") +
                               rows(
                                   "<Transmit_PDO>", 30, [](int i) { return pdoRow(i, true); },
                                   "</Transmit_PDO></EtherNetIP_to_SDO_CANopen>")},
          {PF::ReStartCanOpen,
           rows(
               "<Enable_ReStart_CANopen><!--SW_VERSION = 1.511-->", 127,
               [](int i) { return std::string("<row Enable_ReStart=\"") + (i % 2 ? "Y" : "N") + "\" Mnemonic=\"\"/>"; },
               "</Enable_ReStart_CANopen>")},
          {PF::NodeGuard, rows(
                              "<Node_Guarding><!--SW_VERSION = 1.511-->", 32,
                              [](int i) {
                                  // 32 node guarding rows, with NodeID running from 1 to 32.
                                  return "<row NodeID=\"" + std::to_string(1 + i) +
                                         "\" GuardTime=\"1000\" LifeTimeFactor=\"3\" Mnemonic=\"drive\"/>";
                              },
                              "</Node_Guarding>")}}});
    // 63 nodes with IDs 0 to 62, each given 20 input and 20 output bytes in the network file.
    projects.push_back(
        {"DeviceNet master",
         1,
         {{PF::ParGen, parGen("<DNETM_BAUDRATE>1</DNETM_BAUDRATE><DNETM_ID_DEV>63</DNETM_ID_DEV>")},
          {PF::DNetMNet, rows(
                             "<DNET_Net>", 63,
                             [](int i) {
                                 return "<row ID=\"" + std::to_string(i) +
                                        "\" NB_IN=\"20\" NB_OUT=\"20\" Reset_DeviceNet=\"N\" Reset_PROFINET=\"N\" "
                                        "Mnemonic=\"m\"/>";
                             },
                             "</DNET_Net>")},
          {PF::DNetMDefOff, rows(
                                "<Define_Offset>", 63,
                                [](int node) {
                                    // Captures node by value. Each call gives the node's 20
                                    // offsets, (node * 20 + k) % 1440, so node 62 gets 1240 to
                                    // 1259, and ByteIN and ByteOUT receive the same list.
                                    auto offsets = [node] {
                                        std::string text;
                                        for (int k = 0; k < 20; ++k)
                                            text += "<row Offset=\"" + std::to_string((node * 20 + k) % 1440) +
                                                    "\" Mnemonic=\"\"/>";
                                        return text;
                                    };
                                    return "<Nodo_DNET><ByteIN>" + offsets() + "</ByteIN><ByteOUT>" + offsets() +
                                           "</ByteOUT></Nodo_DNET>";
                                },
                                "</Define_Offset>")}}});
    projects.push_back({"M-Bus",
                        10,
                        {{PF::ParGen, parGen("<Meter_Baud>5</Meter_Baud><Meter_Par>1</Meter_Par><Meter_Req_Delay>100"
                                             "</Meter_Req_Delay>")},
                         {PF::MBus, meterNetwork()}}});
    // 480 rows in each of the read and write sections.
    projects.push_back(
        {"Modbus TCP master",
         11,
         {{PF::ParGen, parGen("<MODBUS_TCP_MASTER_NB_IN>1440</MODBUS_TCP_MASTER_NB_IN><MODBUS_TCP_MASTER_NB_OUT>1440"
                              "</MODBUS_TCP_MASTER_NB_OUT>")},
          {PF::ModbusTcpMSetAccess, rows(
                                        "<PROFINET_Master_to_Modbus_TCP_Master><!--SW_VERSION = 1.100--><Modbus_Read>",
                                        480, [](int i) { return modbusTcpRow(i, false); }, "</Modbus_Read>") +
                                        rows(
                                            "<Modbus_Write>", 480, [](int i) { return modbusTcpRow(i, true); },
                                            "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>")}}});
    // The only table file uses Row with a capital R and places the SW_VERSION comment after the
    // closing root tag; Default_Value i % 256 covers 0 to 255 twice.
    projects.push_back({"DMX",
                        22,
                        {{PF::ParGen, parGen("")},
                         {PF::DmxDefaultValues, rows(
                                                    "<DMX_Default_Values>", 512,
                                                    [](int i) {
                                                        return "<Row Default_Value=\"" + std::to_string(i % 256) +
                                                               "\" Mnemonic=\"ch " + std::to_string(i) + "\"/>";
                                                    },
                                                    "</DMX_Default_Values><!--SW_VERSION = 1.002-->")}}});
    return projects;
}

// Made once: the texts of every project.
inline const std::vector<FamilyProject>& familyProjects() {
    // A function-local static, initialised once on the first call and kept until exit, so the
    // returned reference stays valid for every benchmark.
    static const std::vector<FamilyProject> projects = makeFamilyProjects();
    return projects;
}

} // namespace mosaicor::bench
