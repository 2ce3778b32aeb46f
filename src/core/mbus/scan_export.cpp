/*
 * Turns the results of an M-Bus scan into meter configuration nodes and builds the texts the scan
 * window shows. saveScanExport reads the existing file when appending, then appendScanExport adds
 * one node per slave, building each variable with exportVariable, and writeMeterConfig writes the
 * result. The ticks vector runs parallel to the slaves by index, and each variables vector runs
 * parallel to its slave's List_Var. The label, detail and progress functions only format scan data
 * and reports; they keep no state.
 */
#include "core/mbus/scan_export.h"

#include <algorithm>
#include <cstdio>

#include "core/common/numbers.h"
#include "core/mbus/mbus_frame.h"

namespace mosaicor {
namespace {

constexpr std::uint16_t kVifInAscii = 21;
constexpr std::uint8_t kVariableLengthField = 13;

// A slave index past the end of the ticks vector counts as ticked, so an empty ticks vector
// enables every node.
bool ticked(const std::vector<ScanTicks>& ticks, std::size_t slave) {
    return slave >= ticks.size() || ticks[slave].slave;
}

// A missing slave entry, or a variables vector shorter than the slave's record list, leaves the
// variable ticked.
bool ticked(const std::vector<ScanTicks>& ticks, std::size_t slave, std::size_t variable) {
    if (slave >= ticks.size()) return true;
    const std::vector<bool>& variables = ticks[slave].variables;
    return variable >= variables.size() || variables[variable];
}

// The unit, storage and tariff behind a type description: " (U0S1T2)".
std::string recordKey(const TVariable_MBus& v) {
    // The same suffix ends both the exported Description and the result tree's variable label.
    return " (U" + std::to_string(v.device) + "S" + std::to_string(v.storage_number) + "T" + std::to_string(v.tarif) +
           ")";
}

// The high nibble comes first and the digits are upper case, so 0x0A gives "0A".
std::string hexByte(std::uint8_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0xF]};
}

// The minimum and maximum codes of a record are the other way round in the meter
// configuration's function list.
std::int32_t functionIndex(std::uint16_t function) {
    // Every other code passes through unchanged, so 0 stays 0 and 3 stays 3.
    if (function == 1) return 2;
    if (function == 2) return 1;
    return function;
}

TVariabile exportVariable(const TSlave_MBus& slave, const TVariable_MBus& r, std::size_t index, bool enable,
                          const ScanExportOptions& options) {
    // Fields not set below keep the struct's defaults, such as Scale false and Post_Operation 0.
    TVariabile v = {};
    // The SNMP flags go off, as for a value added in the meter window, rather than on as in the
    // struct's defaults.
    v.snmp = unsetSnmpSettings();
    v.Enable = enable;
    // Position counts from 1, so the third record of a slave gets 3.
    v.Position = static_cast<std::int32_t>(index + 1);
    v.Description = std::string(slave.text(r.Desc_Type_Data)) + recordKey(r);
    v.Type_Of_Data = r.type_data;
    // Only records whose type is the ASCII VIF carry the VIF text; every other record leaves
    // VIF_ASCII empty.
    if (r.type_data == kVifInAscii) v.VIF_ASCII = slave.text(r.VIF_ASCII);
    v.Function_Field = functionIndex(r.function_fild);
    // Only the low four bits of the DIF count. A dimension byte of 0x8C gives data field 12 and
    // dimension index 2. Length holds the record's byte count only for the variable length field
    // 13; every other data field stores 0.
    const std::uint8_t dataField = r.dimension & 0x0F;
    v.Dimension = dimensionOfDataField(dataField);
    v.Length = dataField == kVariableLengthField ? r.nbyte : 0;
    v.Unita = r.device;
    // A storage number beyond 32 bits has no place in the file; it reads back as 0.
    v.Storage_Number =
        r.storage_number >= 0 && r.storage_number <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(r.storage_number) : 0;
    v.Tariff = static_cast<std::int32_t>(r.tarif);
    v.VIFE = static_cast<std::uint8_t>(r.Type_Data_Vife);
    // The BCD conversion is set only when the record is BCD and the scan option is on.
    v.BCDtoINT = r.Is_BCD && options.bcdToInt;
    v.SWAP = 0;
    return v;
}

// The identification digits read as the decimal number they show; digits outside 0 to 9 make
// no address, which the file reader takes as 1.
std::int32_t secondaryAddressOf(const std::string& digits) {
    // "12345678" gives 12345678. An empty string, "1234A678", or digits that parseInt32 gives no
    // value for all give 1.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 1;
    return parseInt32(digits).value_or(1);
}

} // namespace

// Codes 1 to 4 and 6 share their index with the code eight above them (9 to 12 and 14). Codes 5, 7
// and 13 stand alone. Codes 0, 8 and 15 fall to 255.
std::int32_t dimensionOfDataField(std::uint8_t dataField) {
    switch (dataField) {
    case 1:
    case 9:
        return 0;
    case 2:
    case 10:
        return 1;
    case 3:
    case 11:
        return 4;
    case 4:
    case 12:
        return 2;
    case 5:
        return 6;
    case 6:
    case 14:
        return 5;
    case 7:
        return 3;
    case kVariableLengthField:
        return 7;
    default:
        return 255;
    }
}

void appendScanExport(MeterConfig& config, const std::vector<TSlave_MBus>& slaves, const std::vector<ScanTicks>& ticks,
                      const ScanExportOptions& options) {
    for (std::size_t s = 0; s < slaves.size(); ++s) {
        const TSlave_MBus& slave = slaves[s];
        TNodo node;
        node.nodeState = unsetSnmpSettings();
        node.identNum = unsetSnmpSettings();
        node.Enable = ticked(ticks, s);
        node.Node_ID_Primary = slave.Primary_Addresss;
        // The identification digits read as the decimal number they show; digits outside 0
        // to 9 make no address, which the file reader takes as 1.
        node.Node_ID_Secondary = secondaryAddressOf(slave.Secondary_Addresss);
        // Only the secondary-address scan type gives secondary addressing; every other scan type
        // gives primary.
        node.Node_ID_Type = options.scanType == ScanType::saSecondaryAddress ? 1 : 0;
        node.Description = slave.descManufacture;
        node.Send_SNK = options.sendSndNke ? 1 : 0;
        node.Reset_App = options.appReset ? 1 : 0;
        // The "Cut after" choice offers 1 to 250 telegrams, stored as the count minus one.
        node.Cut_After = static_cast<std::uint8_t>(std::clamp(options.cutAfter, 1, 250) - 1);
        for (std::size_t i = 0; i < slave.List_Var.size(); ++i)
            node.Var_List.push_back(exportVariable(slave, slave.List_Var[i], i, ticked(ticks, s, i), options));
        // The new nodes go after any existing nodes; nothing here compares their addresses with
        // those already in the file.
        config.Nodi_List.push_back(std::move(node));
    }
}

SaveResult saveScanExport(const std::filesystem::path& file, const Variant& variant, bool append,
                          const std::vector<TSlave_MBus>& slaves, const std::vector<ScanTicks>& ticks,
                          const ScanExportOptions& options) {
    if (slaves.empty()) return {};
    MeterConfig config;
    if (append) {
        // A missing file reads as an empty network, so appending to it writes only the scan's
        // nodes. An unreadable file returns its fault before anything is written, so its contents
        // stay as they were.
        MeterConfigRead read = readMeterConfig(file, variant);
        if (read.fault) return {read.fault};
        config = std::move(read.config);
    }
    appendScanExport(config, slaves, ticks, options);
    return writeMeterConfig(file, config, variant);
}

std::string scanSlaveLabel(const TSlave_MBus& slave) {
    return "Primary Address = " + std::to_string(slave.Primary_Addresss) +
           " - Secondary Address = " + slave.Secondary_Addresss + " - Manufacturer = " + slave.descManufacture + "(" +
           std::to_string(slave.Manufacture) + ") - Version = " + std::to_string(slave.Version) +
           " - Type = " + std::to_string(slave.Medium);
}

std::string scanVariableLabel(const TSlave_MBus& slave, const TVariable_MBus& v) {
    return "Value = " + std::string(slave.text(v.ValueStr)) + " - Type = " + std::string(slave.text(v.Desc_Type_Data)) +
           recordKey(v);
}

std::vector<std::string> scanVariableDetails(const TSlave_MBus& slave, const TVariable_MBus& v) {
    return {
        "Storage Number = " + std::to_string(v.storage_number),
        "Tariff = " + std::to_string(v.tarif),
        "Unit = " + std::to_string(v.device),
        "Data Field = " + std::string(slave.text(v.DataFieldStr)),
        "Function Field = " + std::string(FunctionFieldStr(v)),
        "Type = " + std::string(slave.text(v.Desc_Type_Data)),
        "Value = " + std::string(slave.text(v.ValueStr)),
        "DIF = " + std::string(slave.text(v.DIF)),
        "VIF = $" + hexByte(v.VIF),
        "DIFE = " + std::string(slave.text(v.DIFE)),
        "VIFE = " + std::string(slave.text(v.VIFE)),
        "DATA = $" + std::string(slave.text(v.totdati)),
    };
}

ScanProgressLine scanProgressLine(int code, std::uint32_t value, bool found, int scanKind, const std::string& startText,
                                  const std::string& finishText) {
    // Only scan kind 2 counts as the secondary search; every other kind is formatted as a primary
    // scan.
    const bool secondary = scanKind == 2;
    // The start and finish texts show only for a secondary search; a primary scan gets an empty
    // line for both.
    if (code == kScanStarted) return {secondary ? startText : std::string()};
    if (code == kScanFinished) return {secondary ? finishText : std::string()};
    if (code != kScanAddressDone) return {};
    if (!secondary) return {"ID = " + std::to_string(value) + "\t" + (found ? "" : "[NOT FOUND]"), !found};
    // Nine characters hold eight hex digits plus the terminator, so 0x47 prints as "00000047". A
    // secondary line never sets notFound, and `found` is not read on this path.
    char id[9];
    std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(value));
    return {"ID = " + std::string(id)};
}

std::string scanProgressStatus(int code, std::uint32_t value, int scanKind, int found,
                               const SecondaryDigits& selection) {
    if (scanKind == 2) {
        // The secondary status changes on the start report and on each address report; the finish
        // report leaves it as it was.
        if (code != kScanStarted && code != kScanAddressDone) return {};
        return secondarySearchStatus(selection, found);
    }
    if (code != kScanAddressDone) return {};
    return "address " + std::to_string(value) + " of " + std::to_string(kMaxPrimaryAddress);
}

std::string secondarySearchStatus(const SecondaryDigits& selection, int found) {
    std::string text = "searching ";
    // A negative digit is one the search has not fixed yet and prints as '*'; digits 0 to 9 print
    // as themselves.
    for (const std::int8_t digit : selection) text += digit < 0 ? '*' : static_cast<char>('0' + digit);
    // Only a count of exactly 1 takes the singular; 0 gives "0 meters found".
    return text + ", " + std::to_string(found) + (found == 1 ? " meter found" : " meters found");
}

} // namespace mosaicor
