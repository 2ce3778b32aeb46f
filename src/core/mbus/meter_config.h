#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The SNMP settings of one mapped value (variant 21).
struct SnmpValueSettings {
    std::string communityName;
    bool onChange = true;
    bool onTimer = true;
    std::int32_t timer = 0;
    std::string description;
    std::string ipAddress;
    std::string mnemonic;
};

// The settings of a value added or pasted in the meter window: every flag off, every text empty
// (a file without them reads the flags as on).
inline SnmpValueSettings unsetSnmpSettings() {
    SnmpValueSettings s;
    s.onChange = false;
    s.onTimer = false;
    return s;
}

// One mapped value of a meter.
struct TVariabile {
    bool Enable = true;
    std::string Description;
    std::int32_t Type_Of_Data = 0;
    std::int32_t Function_Field = 0;
    std::int32_t Dimension = 0;
    std::int32_t Unita = 0;
    bool Scale = false;
    std::uint32_t Storage_Number = 0;
    std::int32_t Tariff = 0;
    std::uint8_t VIFE = 0;
    bool BCDtoINT = false;
    std::uint8_t SWAP = 0;
    std::int32_t Length = 0;
    std::string VIF_ASCII;
    bool TP_Mod_Regs = false;
    std::int32_t Position = 1;
    bool ForceInteger32 = false;
    std::uint8_t Post_Operation = 0;
    bool Conv_Float = false;
    SnmpValueSettings snmp;
};

// One meter ("node") of the M-Bus line.
struct TNodo {
    bool Enable = true;
    std::string Description;
    std::int32_t Node_ID_Primary = 1;
    std::int32_t Node_ID_Secondary = 1;
    std::uint8_t Send_SNK = 0;
    std::uint8_t Reset_App = 0;
    std::vector<TVariabile> Var_List;
    std::uint8_t Node_State = 0;
    std::uint8_t Ident_Num = 0;
    std::uint8_t BCDtoINT_IN = 0;
    std::int32_t Swap_Ident = 0;
    std::uint8_t Node_ID_Type = 0;  // 0 primary address, 1 secondary
    std::uint8_t Var_List_Type = 0; // 0 by type, 1 by position
    std::uint8_t Cut_After = 0;     // frame count - 1
    SnmpValueSettings nodeState;
    SnmpValueSettings identNum;

    // The address the node is polled by.
    std::int32_t address() const { return Node_ID_Type == 1 ? Node_ID_Secondary : Node_ID_Primary; }
};

struct MeterConfig {
    std::vector<TNodo> Nodi_List;
};

struct MeterConfigRead {
    MeterConfig config;
    bool exists = false;
    std::optional<Fault> fault; // the file is there but cannot be read as XML
};

// M_Bus.xml: a missing file is an empty network; absent attributes take their defaults.
MeterConfigRead readMeterConfig(const std::filesystem::path& file, const Variant& variant);
MeterConfigRead parseMeterConfig(std::string_view xml, const Variant& variant);
std::string meterConfigXml(const MeterConfig& config, const Variant& variant);
SaveResult writeMeterConfig(const std::filesystem::path& file, const MeterConfig& config, const Variant& variant);

// Calcola_Byte_Usati: the bytes of the exchange area the enabled nodes and variables take;
// 0 is reported as 1.
int Calcola_Byte_Usati(const MeterConfig& config);

// The semicolon-separated address map of "Export Add Map".
std::string addressMapText(const MeterConfig& config);

// The window's OK check of the byte count: 936 for variant 21 above 1024 bytes, 809 for
// variant 10 with the automatic count above 1439. Variant 10 in normal mode only warns.
std::optional<Fault> checkMeterBytes(const MeterConfig& config, const Variant& variant, bool autoCount);

// What the meter window reads from ParGen.xml at every opening.
struct MeterBudget {
    bool autoCount = false;       // PROFINET_AUTO_CALC_BYTE is "1" (variant 10)
    std::int32_t workingMode = 0; // Working_mode (variant 10)
    std::int32_t budget = 1439;   // PROFINET_NB_OUT (variant 10); 1024 for variant 21
    std::int32_t mapType = 1;     // variant 21: 1 when SNMP_MAP is "VARIABLE", else 0
};
MeterBudget readMeterBudget(const std::filesystem::path& parGen, const Variant& variant);

// The warning the window's OK shows before saving (860, then the budget in brackets): variant
// 10 in normal mode without the automatic count, when the bytes exceed the budget.
std::optional<Fault> meterBytesWarning(const MeterConfig& config, const Variant& variant, const MeterBudget& budget);

// The automatic count's push: the byte count as PROFINET_NB_OUT of ParGen.xml (the element
// added when missing), every other element kept. A file that cannot be read is left alone.
SaveResult pushMeterByteCount(const std::filesystem::path& parGen, int bytes);

// Controllo_Dati_New_Nodo: the address typed on the node page for the chosen addressing
// (787, 788), then no other node may have it, whatever its addressing (789). `modified` is the
// index of the node being modified, which does not count against itself; -1 when adding.
std::optional<Fault> checkNewNode(const MeterConfig& config, bool secondary, std::string_view addressText,
                                  int modified);

// The variable page's number fields as typed.
struct VariableFieldTexts {
    std::string storageNumber;
    std::string tariff;
    std::string length;
    std::string position;
    bool variableLength = false; // the dimension is "Variable Length"
};
// Controllo_Dati_New_Var: 783 to 786, the first fault found.
std::optional<Fault> checkNewVariable(const VariableFieldTexts& fields);

// Check_Node_ID2, the check of the new address of a pasted node: the range (807, 808) and no
// node with the same address under the same addressing (789).
std::optional<Fault> Check_Node_ID2(const MeterConfig& config, bool secondary, std::string_view addressText);

// What "Copy Variable" keeps: the post operation, the float conversion and the SNMP settings
// start afresh in the pasted variable.
TVariabile copyVariable(const TVariabile& variable);
// What "Copy Node" keeps: the node fields and its variables as copyVariable keeps them; the
// SNMP settings start afresh.
TNodo copyNode(const TNodo& node);

// A number typed into the storage number field: decimal, or hexadecimal after "$", "x" or
// "0x", up to 64 bits; -1 when the text is not one.
std::int64_t storageNumberOf(std::string_view text);

// Controllo_Dati_New_Nodo and Controllo_Dati_New_Var for every stored node and variable, as
// if each were added again, stopping at the first fault.
std::optional<Fault> checkMeterConfig(const MeterConfig& config);

} // namespace mosaicor
