/*
 * Decodes M-Bus RSP_UD telegrams into a TSlave_MBus. decodeTelegram checks the header the CI
 * needs, takes the slave's address and header fields from the first telegram, then hands
 * fixed-structure telegrams to decodeFixed and variable-data telegrams to Decoder, which walks the
 * records. Every record goes to List_Var, and all its texts go to the slave's single string
 * `texts`, each held as offset and length, so clear() must empty both together. Units come from
 * static tables built on first use; values are scaled by powers of ten and integers are printed
 * exactly by formatScaled.
 */
#include "core/mbus/mbus_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/mbus/mbus_frame.h"

namespace mosaicor {
namespace {

// Caps DIFEs and VIFEs per record and sizes the arrays that hold them; an eleventh ends decoding
// with TooManyExtensions.
constexpr int kMaxExtensions = 10;
constexpr char kHexDigits[] = "0123456789ABCDEF";

enum class VifKind : std::uint8_t { Plain, TimePoint, PlainText, ExtensionFd, ExtensionFb };

// What a primary VIF or an extension code says about its record.
struct UnitInfo {
    std::string_view description;
    std::string_view unit;
    // In the primary table, the kind of quantity; in the FD and FB tables, the VIFE code copied
    // into Type_Data_Vife.
    std::uint16_t type = kNoTypeData; // primary VIFs: type code; extensions: VIFE code (0 none)
    std::int8_t exponent = 0;
    VifKind kind = VifKind::Plain;
};

// What an orthogonal VIFE adds.
struct VifeInfo {
    std::string_view suffix;
    std::int16_t vifeCode = 0; // 0: none
    std::int8_t exponent = 0;  // added to the record's exponent
    bool date = false;         // the value is shown as a time point
    bool qualifier = false;    // the next VIFE names the phase or count
};

constexpr std::string_view kDurationUnits[] = {"s", "min", "h", "d"};
constexpr std::string_view kDurationNames[] = {"Seconds", "Minutes", "Hours", "Days"};

// Texts made from parts once; the tables keep views into them.
const std::string& keep(std::string text) {
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(text)));
    return *kept.back();
}

std::array<UnitInfo, 128> makePrimaryTable() {
    std::array<UnitInfo, 128> t{};
    // Count is a power of two and first a multiple of it, so the low bits number the codes of a
    // range. VIF 0x13: 0x13 & 7 = 3, 3 - 6 = -3, so litres in m3.
    const auto range = [&](int first, int count, std::string_view description, std::string_view unit,
                           std::uint16_t type, int exponentBase) {
        for (int n = first; n < first + count; ++n)
            t[n] = {description, unit, type, static_cast<std::int8_t>((n & (count - 1)) + exponentBase)};
    };
    range(0x00, 8, "Energy Wh", "Wh", 0, -3);
    range(0x08, 8, "Energy J", "J", 1, 0);
    range(0x10, 8, "Volume m3", "m3", 2, -6);
    range(0x18, 8, "Mass kg", "kg", 3, -3);
    range(0x28, 8, "Power W", "W", 6, -3);
    range(0x30, 8, "Power J/h", "J/h", 7, 0);
    range(0x38, 8, "Volume Flow m3/h", "m3/h", 8, -6);
    range(0x40, 8, "Volume Flow ext. m3/min", "m3/min", 9, -7);
    range(0x48, 8, "Volume Flow ext. m3/s", "m3/s", 10, -9);
    range(0x50, 8, "Mass Flow kg/h", "kg/h", 11, -3);
    // Four-code ranges use the two low bits: VIF 0x5A gives 2 - 3 = -1, tenths of a degree.
    range(0x58, 4, "Flow Temperature \u00b0C", "\u00b0C", 12, -3);
    range(0x5C, 4, "Return Temperature \u00b0C", "\u00b0C", 13, -3);
    range(0x60, 4, "Temperature Difference K", "K", 14, -3);
    range(0x64, 4, "External Temperature \u00b0C", "\u00b0C", 15, -3);
    range(0x68, 4, "Pressure bar", "bar", 16, -3);
    // The two low bits pick seconds, minutes, hours or days, always with exponent 0.
    const auto durations = [&](int first, std::string_view name, std::uint16_t type) {
        for (int i = 0; i < 4; ++i)
            t[first + i] = {keep(std::string(name) + " " + std::string(kDurationNames[i])), kDurationUnits[i], type, 0};
    };
    durations(0x20, "On Time", 4);
    durations(0x24, "Operating Time", 5);
    durations(0x70, "Averaging Duration", 17);
    durations(0x74, "Actuality Duration", 18);
    // Time points get their description from the data field in describe, and no unit.
    t[0x6C] = {"", "", 20, 0, VifKind::TimePoint};
    t[0x6D] = {"", "", 20, 0, VifKind::TimePoint};
    t[0x6E] = {"Units for H.C.A.", "", 22, 0};
    t[0x6F] = {"", "", kNoTypeData, 0};
    t[0x78] = {"Fabrication No", "", 23, 0};
    t[0x79] = {"Identification", "", 24, 0};
    t[0x7A] = {"Bus Address", "", 25, 0};
    // 0x7B and 0x7D take their unit from the first VIFE, read in the FB or FD table.
    t[0x7B] = {"", "", 19, 0, VifKind::ExtensionFb};
    // The unit of a plain-text VIF is the text carried in the record itself.
    t[0x7C] = {"Vif in following String", "", 21, 0, VifKind::PlainText};
    t[0x7D] = {"", "", 19, 0, VifKind::ExtensionFd};
    t[0x7F] = {"Manufacturer Specific", "", kNoTypeData, 0};
    return t;
}

constexpr std::string_view kPluralUnits[] = {"Second(s)", "Minute(s)", "Hour(s)", "Day(s)", "Month(s)", "Year(s)"};
constexpr std::string_view kPluralShort[] = {"s", "min", "h", "d", "months", "years"};

std::array<UnitInfo, 128> makeFdTable() {
    std::array<UnitInfo, 128> t{};
    // Codes not set below read as "Reserved" with VIFE code 0.
    for (UnitInfo& entry : t) entry = {"Reserved", "", 0, 0};
    const auto one = [&](int code, std::string_view description, std::uint16_t vife, std::string_view unit = "") {
        t[code] = {description, unit, vife, 0};
    };
    // `firstUnit` indexes kPluralUnits: the unit of the first code of the range.
    const auto times = [&](int first, int count, std::string_view name, int firstUnit, std::uint16_t vife) {
        for (int i = 0; i < count; ++i)
            t[first + i] = {keep(std::string(name) + " " + std::string(kPluralUnits[firstUnit + i])),
                            kPluralShort[firstUnit + i], vife, 0};
    };
    for (int i = 0; i < 4; ++i) {
        // Codes 0x00 to 0x03 and 0x04 to 0x07 scale by 10^-3 to 10^0.
        t[0x00 + i] = {"Credit of (currency units)", "", 1, static_cast<std::int8_t>(i - 3)};
        t[0x04 + i] = {"Debit of (currency units)", "", 2, static_cast<std::int8_t>(i - 3)};
    }
    one(0x08, "Unique message Identification", 3);
    one(0x09, "Device Type", 4);
    one(0x0A, "Manufacturer", 5);
    one(0x0B, "Parameter Set Identification", 6);
    one(0x0C, "Model Version", 7);
    one(0x0D, "Hardware Version Number", 8);
    one(0x0E, "Metrology (Firmware) Version Number", 9);
    one(0x0F, "Other Software Version Number", 10);
    one(0x10, "Customer LOcation", 11);
    one(0x11, "Customer", 12);
    one(0x12, "Access Code User", 13);
    one(0x13, "Access Code Operator", 14);
    one(0x14, "Access Code System Operator", 15);
    one(0x15, "Access Code Developer", 16);
    one(0x16, "Password", 17);
    one(0x17, "Error Flag (Binary)", 18);
    one(0x18, "Error Mask", 19);
    one(0x19, "Security Key", 126);
    one(0x1A, "Digital Output (Binary)", 20);
    one(0x1B, "Digital Input (Binary)", 21);
    one(0x1C, "Baudrate [Baud]", 22, "Baud");
    one(0x1D, "Responce Delay Time [Bit-Times]", 23, "bit times");
    one(0x1E, "Retry", 24);
    one(0x1F, "Remote Control (Device Specific e.g. Gas Value)", 127);
    one(0x20, "First Storage Number for Cyclic Storage", 25);
    one(0x21, "Last Storage Number for Cyclic Storage", 26);
    one(0x22, "Size of Storage Block", 27);
    times(0x24, 4, "Storage Interval", 0, 28);
    times(0x28, 1, "Storage Interval", 4, 29);
    times(0x29, 1, "Storage Interval", 5, 30);
    one(0x2A, "Operator Specific Data", 128);
    one(0x2B, "Time Point Second (0 to 59)", 129, "s");
    times(0x2C, 4, "Duration Since Last Readout", 0, 31);
    one(0x30, "Start (Date/Time) of Tariff", 32);
    times(0x31, 3, "Duration of Tariff", 1, 33);
    times(0x34, 4, "Period of Tariff", 0, 34);
    times(0x38, 1, "Period of Tariff", 4, 35);
    times(0x39, 1, "Period of Tariff", 5, 36);
    one(0x3A, "Dimensionless / No VIF", 37);
    one(0x3B, "Data Container for Wireless M-Bus Protocol", 130);
    times(0x3C, 4, "Period of Nominal Data Transmissions", 0, 131);
    for (int i = 0; i < 16; ++i) {
        // Volts run from 10^-9 at 0x40 to 10^6 at 0x4F; amperes from 10^-12 at 0x50 to 10^3 at
        // 0x5F.
        t[0x40 + i] = {"Electric Units Volts", "V", 38, static_cast<std::int8_t>(i - 9)};
        t[0x50 + i] = {"Electric Units A", "A", 39, static_cast<std::int8_t>(i - 12)};
    }
    one(0x60, "Reset Counter", 40);
    one(0x61, "Cumulation Counter", 41);
    one(0x62, "Control Signal", 42);
    one(0x63, "Day of Week", 43);
    one(0x64, "Week Number", 44);
    one(0x65, "Time Point of Day Change", 45);
    one(0x66, "State of Parameter Activation", 46);
    one(0x67, "Special Supplier Information", 47);
    times(0x68, 4, "Duration Since Last Cumulation", 2, 48);
    times(0x6C, 4, "Operating Time Battery", 2, 49);
    one(0x70, "Date and Time of Battery Change", 50);
    one(0x71, "RF Level Units: dBm", 132, "dBm");
    one(0x72, "Daylight Savings (Beginning, Ending, Deviation) Data Type K", 133);
    one(0x73, "Listening Window Management Data Type L", 134);
    one(0x74, "Remaining Battery Life Time (Days)", 135, "d");
    one(0x75, "Number Times the Meter Was Stopped", 136);
    return t;
}

std::array<UnitInfo, 128> makeFbTable() {
    std::array<UnitInfo, 128> t{};
    for (UnitInfo& entry : t) entry = {"Reserved", "", 0, 0};
    // Codes first..first+count-1, exponent (code & (count-1)) + base.
    const auto range = [&](int first, int count, std::string_view description, std::string_view unit,
                           std::uint16_t vife, int exponentBase) {
        for (int n = first; n < first + count; ++n)
            t[n] = {description, unit, vife, static_cast<std::int8_t>((n & (count - 1)) + exponentBase)};
    };
    // Two-code ranges use bit 0: 0x00 is 0.1 MWh and 0x01 is 1 MWh.
    range(0x00, 2, "Energy MWh", "MWh", 51, -1);
    range(0x02, 2, "Reactive Energy kVARh", "kVARh", 137, 0);
    range(0x04, 2, "Apparent Energy kVAh", "kVAh", 138, 0);
    range(0x08, 2, "Energy GJ", "GJ", 52, -1);
    range(0x0C, 4, "Energy MCal", "MCal", 139, -1);
    // 0x10 is 100 m3 and 0x11 is 1000 m3.
    range(0x10, 2, "Volume m3", "m3", 53, 2);
    range(0x14, 4, "Reactive Power kVAR", "kVAR", 140, -3);
    range(0x18, 2, "Volume t", "t", 54, 2);
    range(0x1A, 2, "Relative Humidity %", "%", 141, -1);
    t[0x20] = {"Volume Feet 3", "ft3", 142, 0};
    t[0x21] = {"Volume 0,1 Feet 3", "0.1 ft3", 55, 0};
    t[0x22] = {"Volume 0,1 American Gallon", "0.1 US gal", 56, 0};
    t[0x23] = {"Volume 1 American Gallon", "US gal", 57, 0};
    t[0x24] = {"Volume Flow 0,001 American Gallon/min", "0.001 US gal/min", 58, 0};
    t[0x25] = {"Volume Flow 1 American Gallon/min", "US gal/min", 59, 0};
    t[0x26] = {"Volume Flow 1 American Gallon/h", "US gal/h", 60, 0};
    range(0x28, 2, "Power MW", "MW", 61, -1);
    t[0x2A] = {"Phase U-U (Volt. to Volt.)", "", 143, 0};
    t[0x2B] = {"Phase U-I (Volt. to Current)", "", 144, 0};
    range(0x2C, 4, "Frequency Hz", "Hz", 145, -3);
    range(0x30, 2, "Power GJ/h", "GJ/h", 62, -1);
    range(0x34, 4, "Apparent Power kVA", "kVA", 146, -3);
    range(0x58, 4, "Flow Temperature \u00b0F", "\u00b0F", 63, -3);
    range(0x5C, 4, "Return Temperature \u00b0F", "\u00b0F", 64, -3);
    range(0x60, 4, "Temperature Difference \u00b0F", "\u00b0F", 65, -3);
    range(0x64, 4, "External Temperature \u00b0F", "\u00b0F", 66, -3);
    range(0x70, 4, "Cold / Warm Temperature Limit \u00b0F", "\u00b0F", 67, -3);
    range(0x74, 4, "Cold / Warm Temperature Limit \u00b0C", "\u00b0C", 68, -3);
    range(0x78, 8, "Cum. Max. of Active Power W", "W", 69, -3);
    return t;
}

std::array<VifeInfo, 128> makeVifeTable() {
    std::array<VifeInfo, 128> t{};
    // Unlisted VIFEs add " - Reserved" and leave the record's codes and exponent alone.
    for (VifeInfo& entry : t) entry = {" - Reserved"};
    const auto one = [&](int code, std::string_view suffix, std::int16_t vife) { t[code] = {suffix, vife}; };
    one(0x00, " - None", 108);
    one(0x01, " - Too Many DIFEs", 109);
    one(0x02, " - Storage Number not Implemented", 110);
    one(0x03, " - Unit Number not Implemented", 111);
    one(0x04, " - Tariff Number not Implemented", 112);
    one(0x05, " - Function not Implemented", 113);
    one(0x06, " - Data Class not Implemented", 114);
    one(0x07, " - Data Size not Implemented", 115);
    one(0x0B, " - Too Many VIFEs", 116);
    one(0x0C, " - Illegal VIF-Group", 117);
    one(0x0D, " - Illegal VIF-Exponent", 118);
    one(0x0E, " - VIF / DIF Mismatch", 119);
    one(0x0F, " - Unimplemented Action", 120);
    one(0x15, " - No Data Available (Undefined Value)", 121);
    one(0x16, " - Data Overflow", 122);
    one(0x17, " - Data Underflow", 123);
    one(0x18, " - Data Error", 124);
    one(0x1C, " - Premature End of Record", 125);
    constexpr std::string_view per[] = {" - Per Second", " - Per Minute", " - Per Hour", " - Per Day",
                                        " - Per Week",   " - Per Month",  " - Per Year"};
    for (int i = 0; i < 7; ++i) one(0x20 + i, per[i], static_cast<std::int16_t>(70 + i));
    one(0x27, " - Per Revolution / Measurement", 77);
    one(0x28, " - Increment per Input Pulse on Input Channel 0", 78);
    one(0x29, " - Increment per Input Pulse on Input Channel 1", 78);
    one(0x2A, " - Increment per Output Pulse on Output Channel 0", 79);
    one(0x2B, " - Increment per Output Pulse on Output Channel 1", 79);
    one(0x2C, " - Per Liter", 80);
    one(0x2D, " - Per m3", 81);
    one(0x2E, " - Per kg", 82);
    one(0x2F, " - Per K (Kelvin)", 83);
    one(0x30, " - Per kWh", 84);
    one(0x31, " - Per GJ", 85);
    one(0x32, " - Per kW", 86);
    one(0x33, " - Per (K*l)(Kelvin * Litre)", 87);
    one(0x34, " - Per V (Volt)", 88);
    one(0x35, " - Per (A) (Ampere)", 89);
    one(0x36, " - Multiplied by s", 90);
    one(0x37, " - Multiplied by s / V", 91);
    one(0x38, " - Multiplied by s / A", 92);
    one(0x39, " - Start Date (/Time) of", 93);
    one(0x3A, " - VIF Contains Uncorrect Unit or Value at Metering Conditions Instead of Converted Unit", 94);
    one(0x3B, " - Accumulation Only if Positive Contributions (Forward Flow Contribution)", 95);
    one(0x3C, " - Accumulation of abs Value Only if Negative Contributions (Backward Flow)", 96);
    one(0x3D, " - Reserved for Alternate non-metric Unit System (according to Annex C)", 147);
    one(0x3E, " - Value at Base Conditions", 148);
    // Limit codes: bit 3 upper/lower, bit 2 last/first, bit 0 end/begin.
    for (int upper = 0; upper < 2; ++upper) {
        const std::string limit = upper ? "Upper" : "Lower";
        const int base = 0x40 + 8 * upper;
        one(base, keep(" - " + limit + " Limit Value"), 97);
        one(base + 1, keep(" - # of Exceeds of " + limit + " Limit"), 98);
        for (int last = 0; last < 2; ++last)
            for (int end = 0; end < 2; ++end) {
                const int code = base + 2 + 4 * last + end;
                t[code] = {keep(std::string(" - Date(/Time) of ") + (end ? "End" : "Begin") + " of " +
                                (last ? "Last " : "First ") + limit + " Limit Exceed"),
                           99, 0, true};
            }
    }
    // Bits 0 and 1 print as the duration digit, bit 2 picks Last or First and bit 3 Upper or
    // Lower: 0x5D gives " - Duration 01 of Last Upper Limit Exceed".
    for (int code = 0x50; code < 0x60; ++code)
        one(code,
            keep(" - Duration 0" + std::to_string(code & 3) + " of " + ((code & 4) ? "Last " : "First ") +
                 ((code & 8) ? "Upper" : "Lower") + " Limit Exceed"),
            100);
    for (int code = 0x60; code < 0x68; ++code)
        one(code, keep(" - Duration 0" + std::to_string(code & 3) + " of " + ((code & 4) ? "Last" : "First")), 101);
    one(0x68, " - Value During Lower Limit Exceed", 149);
    one(0x6C, " - Value During Upper Limit Exceed", 149);
    one(0x69, " - Leakage Values", 150);
    one(0x6D, " - Overflow Values", 151);
    t[0x6A] = {" - Date(/Time) of Begin of First", 102, 0, true};
    t[0x6B] = {" - Date(/Time) of End of First", 102, 0, true};
    t[0x6E] = {" - Date(/Time) of Begin of Last", 102, 0, true};
    t[0x6F] = {" - Date(/Time) of End of Last", 102, 0, true};
    // The factor's exponent, (code & 7) - 6, runs from -6 at 0x70 to 1 at 0x77 and is added to the
    // record's exponent.
    for (int code = 0x70; code < 0x78; ++code)
        t[code] = {keep(" - Moltiplicative Correction Factor: 10^(" + std::to_string((code & 7) - 6) + ")"), 103,
                   static_cast<std::int8_t>((code & 7) - 6)};
    for (int code = 0x78; code < 0x7C; ++code)
        t[code] = {keep(" - Additive Correction Constant: 10^(" + std::to_string((code & 3) - 3) + ") * Unit of VIF"),
                   104, static_cast<std::int8_t>((code & 3) - 3)};
    // 0x7C adds no text itself; describe reads the VIFE after it as the phase or count.
    t[0x7C] = {"", 0, 0, false, true};
    t[0x7D] = {" - Multiplicative Cerrection Factor: 10^(3)", 105, 3};
    one(0x7E, " - Future Value", 106);
    one(0x7F, " - Next VIFEs and Data of This Block Are Manufacturer Specific", 107);
    return t;
}

// The qualifier named by the VIFE after 0x7C.
std::string_view qualifierSuffix(std::uint8_t code) {
    // Bit 7 is the extension bit and plays no part in the choice.
    switch (code & 0x7F) {
    case 0x01:
        return " - At Phase L1";
    case 0x02:
        return " - At Phase L2";
    case 0x03:
        return " - At Phase L3";
    case 0x04:
        return " - At Neutral (N)";
    case 0x05:
        return " - Between Phase L1 and L2";
    case 0x06:
        return " - Between Phase L2 and L3";
    case 0x07:
        return " - Between Phase L3 and L1";
    case 0x10:
        return " - Accumulation of abs. Value for Both Positive and Negative Contribution (Absolute Count)";
    default:
        return " - Reserved";
    }
}

// The six-bit unit codes of a fixed-structure telegram's counters.
constexpr std::uint8_t kFixedSameUnitHistoric = 0x3E; // counter 2 only: counter 1's unit, a stored value

// Indexed by the six-bit unit code of a fixed-structure counter; codes not set read as "Reserved".
std::array<UnitInfo, 64> makeFixedUnitTable() {
    std::array<UnitInfo, 64> t{};
    for (UnitInfo& entry : t) entry = {"Reserved", "", kNoTypeData, 0};
    // One unit from `first` on: plain, times 10 and times 100.
    const auto unitTimes = [&](int first, std::string_view quantity, std::string_view unit, std::uint16_t type) {
        const std::string_view description = keep(std::string(quantity) + " " + std::string(unit));
        for (int factor = 0; factor < 3; ++factor)
            t[first + factor] = {description, unit, type, static_cast<std::int8_t>(factor)};
    };
    t[0x00] = {"Time (h,m,s)", "", kNoTypeData, 0};
    t[0x01] = {"Date (D,M,Y)", "", kNoTypeData, 0};
    unitTimes(0x02, "Energy", "Wh", 0);
    unitTimes(0x05, "Energy", "kWh", 0);
    unitTimes(0x08, "Energy", "MWh", 0);
    unitTimes(0x0B, "Energy", "kJ", 1);
    unitTimes(0x0E, "Energy", "MJ", 1);
    unitTimes(0x11, "Energy", "GJ", 1);
    unitTimes(0x14, "Power", "W", 6);
    unitTimes(0x17, "Power", "kW", 6);
    unitTimes(0x1A, "Power", "MW", 6);
    unitTimes(0x1D, "Power", "kJ/h", 7);
    unitTimes(0x20, "Power", "MJ/h", 7);
    unitTimes(0x23, "Power", "GJ/h", 7);
    unitTimes(0x26, "Volume", "ml", 2);
    unitTimes(0x29, "Volume", "l", 2);
    unitTimes(0x2C, "Volume", "m3", 2);
    unitTimes(0x2F, "Volume Flow", "ml/h", 8);
    unitTimes(0x32, "Volume Flow", "l/h", 8);
    unitTimes(0x35, "Volume Flow", "m3/h", 8);
    // Degrees Celsius at 10^-3.
    t[0x38] = {"Temperature \u00b0C", "\u00b0C", kNoTypeData, -3};
    t[0x39] = {"Units for H.C.A.", "", 22, 0};
    t[0x3F] = {"Without Units", "", kNoTypeData, 0};
    return t;
}

// One instance, built by tables() on first call; every field is filled by its maker function.
struct Tables {
    std::array<UnitInfo, 128> primary = makePrimaryTable();
    std::array<UnitInfo, 128> fd = makeFdTable();
    std::array<UnitInfo, 128> fb = makeFbTable();
    std::array<VifeInfo, 128> vife = makeVifeTable();
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

// Data bytes by data field; -1 for the LVAR rule, -2 where decoding ends.
constexpr std::int8_t kDataBytes[16] = {0, 1, 2, 3, 4, 4, 6, 8, -2, 1, 2, 3, 4, -1, 6, -2};
// No name for data field 0, for 8 and 15, which end decoding before a record is made, or for 13,
// whose name record() builds from the LVAR.
constexpr std::string_view kDataFieldNames[16] = {"",
                                                  "8 Bit Integer",
                                                  "16 Bit Integer",
                                                  "24 Bit Integer",
                                                  "32 Bit Integer",
                                                  "32 Bit Real",
                                                  "48 Bit Integer",
                                                  "64 Bit Integer",
                                                  "",
                                                  "2 Digit BCD",
                                                  "4 Digit BCD",
                                                  "6 Digit BCD",
                                                  "8 Digit BCD",
                                                  "",
                                                  "12 Digit BCD",
                                                  "Special Function"};

// Each of these powers is an exact double, so scaling an exact value gives the correctly rounded
// result.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// raw * 10^exponent, exact when both are exact.
double scale(double raw, int exponent) {
    // A negative exponent divides by an exact power rather than multiplying by an inexact 10^-n: 5
    // / 1e1 gives 0.5 exactly.
    if (exponent >= 0) return exponent <= 22 ? raw * kPowersOfTen[exponent] : raw * std::pow(10.0, exponent);
    return -exponent <= 22 ? raw / kPowersOfTen[-exponent] : raw * std::pow(10.0, exponent);
}

} // namespace

// Writes raw * 10^exponent as decimal text without going through a double and returns its length;
// out needs room for the longest result, 40 bytes at the callers. Trailing zeros move into the
// exponent: 12300 with -3 becomes 123 with -1, three digits, decimal exponent 1, printed "12.3".
// More than 15 digits, or a decimal exponent below -4 or above 14, falls back to formatValue: 5
// with -6 prints "5e-06".
std::size_t formatScaled(std::int64_t raw, int exponent, char* out) {
    if (raw == 0) {
        out[0] = '0';
        return 1;
    }
    const int givenExponent = exponent;
    // Negating through unsigned keeps the lowest int64 value from overflowing.
    std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    char digits[20];
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    const int decimalExponent = count - 1 + exponent;
    if (count > 15 || decimalExponent < -4 || decimalExponent >= 15)
        return formatValue(scale(static_cast<double>(raw), givenExponent), out);
    char* p = out;
    if (raw < 0) *p++ = '-';
    // A whole number: digits then zeros, so 25 with 2 prints "2500".
    if (exponent >= 0) {
        std::memcpy(p, digits, count);
        p += count;
        std::memset(p, '0', exponent);
        return static_cast<std::size_t>(p + exponent - out);
    }
    // Digits before the point; 123 with -1 gives 2, so "12.3".
    const int whole = count + exponent;
    if (whole > 0) {
        std::memcpy(p, digits, whole);
        p += whole;
        *p++ = '.';
        std::memcpy(p, digits + whole, count - whole);
        return static_cast<std::size_t>(p + count - whole - out);
    }
    *p++ = '0';
    *p++ = '.';
    // No whole digits: "0." then zeros, so 5 with -3 gives whole -2 and prints "0.005".
    std::memset(p, '0', -whole);
    p += -whole;
    std::memcpy(p, digits, count);
    return static_cast<std::size_t>(p + count - out);
}

namespace {

// Appends texts to the slave's store and hands out their places.
class TextStore {
public:
    // Every MBusText it hands out is a 32-bit offset and length into the slave's text string.
    explicit TextStore(std::string& store) : store_(store) {}
    MBusText add(std::string_view text) {
        const auto offset = static_cast<std::uint32_t>(store_.size());
        store_.append(text);
        return {offset, static_cast<std::uint32_t>(text.size())};
    }
    // A mark taken before appending and since() after it turn all text appended in between into
    // one MBusText.
    std::uint32_t mark() const { return static_cast<std::uint32_t>(store_.size()); }
    MBusText since(std::uint32_t mark) const { return {mark, static_cast<std::uint32_t>(store_.size() - mark)}; }
    void append(std::string_view text) { store_.append(text); }
    void append(char c) { store_.push_back(c); }
    void appendHexByte(std::uint8_t b) {
        const char pair[2] = {kHexDigits[b >> 4], kHexDigits[b & 0xF]};
        store_.append(pair, 2);
    }
    void appendNumber(long long n) {
        char buffer[24];
        store_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
    }
    // Values under 100 get two digits with a leading zero, 7 as "07"; larger ones print in full.
    void appendTwoDigits(int n) {
        if (n >= 100) {
            appendNumber(n);
            return;
        }
        const char pair[2] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        store_.append(pair, 2);
    }

private:
    std::string& store_;
};

// Reads size bytes least significant first and sign-extends from the top bit of the last byte: FE
// FF gives 0xFFFE, which the shifts turn into -2.
std::int64_t signedLittleEndian(const std::uint8_t* data, int size) {
    std::uint64_t raw = 0;
    for (int i = size - 1; i >= 0; --i) raw = raw << 8 | data[i];
    const int unused = 64 - 8 * size;
    return unused > 0 ? static_cast<std::int64_t>(raw << unused) >> unused : static_cast<std::int64_t>(raw);
}

// Least significant byte first, two digits a byte; a last high nibble 0xF makes it negative.
std::int64_t bcdValue(const std::uint8_t* data, int size, bool negative) {
    // Bytes 34 12 give 1234; with 34 F1 the last byte keeps only its low digit, giving 134 and
    // then -134.
    std::int64_t value = 0;
    int last = size - 1;
    if (size > 0 && (data[last] >> 4) == 0xF) {
        negative = true;
        value = data[last] & 0xF;
        --last;
    }
    for (int i = last; i >= 0; --i) value = value * 100 + (data[i] >> 4) * 10 + (data[i] & 0xF);
    return negative ? -value : value;
}

// Date and time fields as text; false when the data field holds no time point.
bool appendTimePoint(TextStore& store, int dataField, const std::uint8_t* d) {
    // Type G date: day in bits 0 to 4 of the first byte, month in bits 0 to 3 of the second, the
    // two-digit year from bits 5 to 7 of the first and bits 4 to 7 of the second. Bytes 2F 13 give
    // day 15, month 3, year 1 | 8 = 9: "15/03/09".
    const auto date = [&](std::uint8_t day, std::uint8_t monthYear) {
        store.appendTwoDigits(day & 0x1F);
        store.append('/');
        store.appendTwoDigits(monthYear & 0x0F);
        store.append('/');
        store.appendTwoDigits((day >> 5) | ((monthYear >> 1) & 0x78));
    };
    const auto time = [&](int second, int minute, int hour, bool withSeconds) {
        store.appendTwoDigits(hour);
        store.append(':');
        store.appendTwoDigits(minute);
        if (!withSeconds) return;
        store.append(':');
        store.appendTwoDigits(second);
    };
    // Field 2 is a date, 4 a date with hours and minutes, 3 a time with seconds and 6 a weekday,
    // date and time; the masks drop the flag bits of each byte.
    switch (dataField) {
    case 2:
        date(d[0], d[1]);
        return true;
    case 4:
        date(d[2], d[3]);
        store.append(' ');
        time(0, d[0] & 0x3F, d[1] & 0x1F, false);
        return true;
    case 3:
        time(d[0] & 0x3F, d[1] & 0x3F, d[2] & 0x1F, true);
        return true;
    case 6: {
        constexpr std::string_view weekdays[] = {"",          "Monday ", "Tuesday ",  "Wednesday ",
                                                 "Thursday ", "Friday ", "Saturday ", "Sunday "};
        // The top three bits of the hour byte pick the weekday; 0 prints none.
        store.append(weekdays[d[2] >> 5]);
        date(d[3], d[4]);
        store.append(' ');
        time(d[0] & 0x3F, d[1] & 0x3F, d[2] & 0x1F, true);
        return true;
    }
    default:
        return false;
    }
}

std::string_view timePointDescription(int dataField) {
    switch (dataField) {
    case 2:
        return "Time Point Date (Type G)";
    case 4:
        return "Time Point Date and Time (Type F)";
    case 3:
        return "Time Point Extended Time Point (Type J)";
    case 6:
        return "Time Point Extended Date and Time Point (Type I)";
    default:
        return "Time Point";
    }
}

class Decoder {
public:
    // end_ stops before the checksum and stop byte; decodeTelegram has made sure the telegram is
    // long enough for this not to wrap.
    Decoder(std::span<const std::uint8_t> telegram, TSlave_MBus& slave)
        : t_(telegram.data()), end_(telegram.size() - 2), slave_(slave), store_(slave.texts) {}

    // Decodes records from the first after the header until end_ or until one ends decoding. On a
    // stop other than manufacturer data p goes back to that record's start, so endOffset points at
    // the bytes left undecoded; records counts only those this telegram added.
    MBusTelegramDecode run() {
        MBusTelegramDecode result;
        const std::size_t before = slave_.List_Var.size();
        std::size_t p = kRecordsOffset;
        result.end = MBusDecodeEnd::EndOfData;
        while (p < end_) {
            const std::size_t start = p;
            const MBusDecodeEnd end = record(p, result);
            if (end != MBusDecodeEnd::EndOfData) {
                result.end = end;
                if (end != MBusDecodeEnd::ManufacturerData) p = start;
                break;
            }
        }
        result.endOffset = std::min(p, end_);
        result.records = slave_.List_Var.size() - before;
        return result;
    }

private:
    // Decodes the record at p; EndOfData when the loop goes on.
    MBusDecodeEnd record(std::size_t& p, MBusTelegramDecode& result) {
        // DIF 0x0F or 0x1F: the rest is manufacturer data, not decoded; 0x1F also says another
        // telegram follows.
        const std::uint8_t dif = t_[p++];
        if (dif == 0x0F || dif == 0x1F) {
            result.moreFollows = dif == 0x1F;
            p = end_;
            return MBusDecodeEnd::ManufacturerData;
        }
        // DIF 0x2F and DIFs with bit 7 set and low nibble 0xF step over this one byte and the loop
        // goes on; 0x3F to 0x7F end decoding as a special function.
        if ((dif & 0x0F) == 0x0F)
            return dif == 0x2F || dif >= 0x80 ? MBusDecodeEnd::EndOfData : MBusDecodeEnd::SpecialFunction;
        // Data field 8 is a readout selection and ends decoding.
        if ((dif & 0x0F) == 0x08) return MBusDecodeEnd::SelectionForReadout;

        std::uint8_t difes[kMaxExtensions];
        int difeCount = 0;
        // Bit 7 of each byte, the DIF first, says another extension follows.
        for (std::uint8_t last = dif; last & 0x80;) {
            if (p >= end_) return MBusDecodeEnd::RecordCut;
            if (difeCount == kMaxExtensions) return MBusDecodeEnd::TooManyExtensions;
            last = difes[difeCount++] = t_[p++];
        }
        if (p >= end_) return MBusDecodeEnd::RecordCut;
        const std::uint8_t vif = t_[p++];
        // An any-VIF record ends decoding.
        if (vif == 0x7E || vif == 0xFE) return MBusDecodeEnd::AnyVif;
        const std::uint8_t* plainText = nullptr;
        std::size_t plainTextSize = 0;
        // A plain-text VIF is followed by a length byte and that many characters, before any VIFE.
        if ((vif & 0x7F) == 0x7C) {
            if (p >= end_) return MBusDecodeEnd::RecordCut;
            plainTextSize = t_[p++];
            // Comparing with end_ - p rather than p + size keeps the test from overflowing.
            if (plainTextSize > end_ - p) return MBusDecodeEnd::RecordCut;
            plainText = t_ + p;
            p += plainTextSize;
        }
        std::uint8_t vifes[kMaxExtensions];
        int vifeCount = 0;
        for (std::uint8_t last = vif; last & 0x80;) {
            if (p >= end_) return MBusDecodeEnd::RecordCut;
            if (vifeCount == kMaxExtensions) return MBusDecodeEnd::TooManyExtensions;
            last = vifes[vifeCount++] = t_[p++];
        }

        const int dataField = dif & 0x0F;
        int lvar = -1;
        std::size_t size = static_cast<std::size_t>(kDataBytes[dataField]);
        // The LVAR sets the size: 0x00 to 0xBF that many characters, 0xC0, 0xD0, 0xE0 and 0xF0
        // ranges the LVAR minus the range start in bytes, 0xFB to 0xFF none. 0xC4 is 4 bytes of 8
        // BCD digits.
        if (dataField == 13) {
            if (p >= end_) return MBusDecodeEnd::RecordCut;
            lvar = t_[p++];
            size = lvar <= 0xBF   ? lvar
                   : lvar <= 0xCF ? lvar - 0xC0
                   : lvar <= 0xDF ? lvar - 0xD0
                   : lvar <= 0xEF ? lvar - 0xE0
                   : lvar <= 0xFA ? lvar - 0xF0
                                  : 0;
        }
        // Cut records return before emplace_back, so List_Var holds only whole records.
        if (size > end_ - p) return MBusDecodeEnd::RecordCut;
        const std::uint8_t* data = t_ + p;
        p += size;

        TVariable_MBus& v = slave_.List_Var.emplace_back();
        v.difByte = dif;
        v.VIF = vif;
        v.dimension = static_cast<std::uint8_t>(dataField);
        v.function_fild = static_cast<std::uint16_t>((dif >> 4) & 3);
        v.numdife = difeCount;
        v.nbyte = static_cast<std::int32_t>(size);
        // DIF bit 6 is storage bit 0 and each DIFE adds four bits above it, so DIF 0x4C with DIFE
        // 0x01 gives 1 | 1 << 1 = 3. Tariff takes two bits and subunit one bit from each DIFE.
        std::int64_t storage = (dif >> 6) & 1;
        std::uint32_t tariff = 0;
        std::uint32_t unit = 0;
        for (int i = 0; i < difeCount; ++i) {
            storage |= static_cast<std::int64_t>(difes[i] & 0x0F) << (1 + 4 * i);
            tariff |= static_cast<std::uint32_t>((difes[i] >> 4) & 3) << (2 * i);
            unit |= static_cast<std::uint32_t>((difes[i] >> 6) & 1) << i;
        }
        v.storage_number = storage;
        v.tarif = tariff;
        v.device = static_cast<std::uint16_t>(unit);

        // DIF as "$XX"; DIFEs and VIFEs each as "$XX " with a trailing blank; data as hex pairs in
        // telegram order, with no separators.
        std::uint32_t mark = store_.mark();
        store_.append('$');
        store_.appendHexByte(dif);
        v.DIF = store_.since(mark);
        mark = store_.mark();
        for (int i = 0; i < difeCount; ++i) {
            store_.append('$');
            store_.appendHexByte(difes[i]);
            store_.append(' ');
        }
        v.DIFE = store_.since(mark);
        mark = store_.mark();
        for (int i = 0; i < vifeCount; ++i) {
            store_.append('$');
            store_.appendHexByte(vifes[i]);
            store_.append(' ');
        }
        v.VIFE = store_.since(mark);
        mark = store_.mark();
        for (std::size_t i = 0; i < size; ++i) store_.appendHexByte(data[i]);
        v.totdati = store_.since(mark);
        mark = store_.mark();
        // The plain-text VIF characters are reversed like an ASCII value.
        for (std::size_t i = plainTextSize; i > 0; --i) store_.append(static_cast<char>(plainText[i - 1]));
        v.VIF_ASCII = store_.since(mark);

        mark = store_.mark();
        if (lvar < 0) {
            store_.append(kDataFieldNames[dataField]);
        } else if (lvar <= 0xBF) {
            store_.append("Variable Length - ASCII String with ");
            store_.appendNumber(lvar);
            store_.append("characters");
        } else if (lvar <= 0xCF) {
            store_.append("Variable Length - Positive BCD Number with ");
            store_.appendNumber(2 * (lvar - 0xC0));
            store_.append(" digits");
        } else if (lvar <= 0xDF) {
            store_.append("Variable Length - Negative BCD Number with ");
            store_.appendNumber(2 * (lvar - 0xD0));
            store_.append(" digits");
        } else if (lvar <= 0xEF) {
            store_.append("Variable Length - Binary Number with ");
            store_.appendNumber(lvar - 0xE0);
            store_.append(" Bytes");
        } else if (lvar <= 0xFA) {
            store_.append("Variable Length - Floating Point Number with ");
            store_.appendNumber(lvar - 0xF0);
            store_.append(" Bytes");
        } else {
            store_.append("Variable Length - Reserved");
        }
        v.DataFieldStr = store_.since(mark);

        // Fills in description, unit and value; the record's bytes are already in the store.
        describe(v, dataField, lvar, data, size, vifes, vifeCount);
        return MBusDecodeEnd::EndOfData;
    }

    void describe(TVariable_MBus& v, int dataField, int lvar, const std::uint8_t* data, std::size_t size,
                  const std::uint8_t* vifes, int vifeCount) {
        const Tables& tab = tables();
        // Bit 7 of the VIF only says VIFEs follow, so it is masked off.
        const UnitInfo& primary = tab.primary[v.VIF & 0x7F];
        v.type_data = primary.type;
        const UnitInfo* info = &primary;
        int firstOrthogonal = 0;
        // For 0x7D and 0x7B the first VIFE names the unit and orthogonal VIFEs start at the
        // second; with no VIFE the unit reads as Reserved.
        if (primary.kind == VifKind::ExtensionFd || primary.kind == VifKind::ExtensionFb) {
            firstOrthogonal = 1;
            static const UnitInfo reserved{"Reserved", "", 0, 0};
            if (vifeCount == 0)
                info = &reserved;
            else if (primary.kind == VifKind::ExtensionFd)
                info = &tab.fd[vifes[0] & 0x7F];
            else // FB codes with bit 7 set are reserved
                info = (vifes[0] & 0x80) ? &reserved : &tab.fb[vifes[0]];
            v.Type_Data_Vife = info->type;
        }
        // The unit's exponent, to which each orthogonal VIFE adds its own.
        int exponent = info->exponent;
        bool date = primary.kind == VifKind::TimePoint;

        std::uint32_t mark = store_.mark();
        store_.append(date ? timePointDescription(dataField) : info->description);
        for (int i = firstOrthogonal; i < vifeCount; ++i) {
            const VifeInfo& e = tab.vife[vifes[i] & 0x7F];
            // A qualifier VIFE adds the suffix of the VIFE after it and skips that VIFE; as the
            // last VIFE it adds nothing.
            if (e.qualifier) {
                if (i + 1 < vifeCount) store_.append(qualifierSuffix(vifes[++i]));
                continue;
            }
            store_.append(e.suffix);
            // The first non-zero VIFE code is kept; later ones do not replace it.
            if (v.Type_Data_Vife == 0 && e.vifeCode != 0) v.Type_Data_Vife = e.vifeCode;
            exponent += e.exponent;
            date = date || e.date;
        }
        v.Desc_Type_Data = store_.since(mark);
        // A plain-text VIF reuses the VIF_ASCII text as its unit without copying; a time point
        // gets an empty unit.
        v.unit = primary.kind == VifKind::PlainText ? v.VIF_ASCII : store_.add(date ? std::string_view{} : info->unit);

        mark = store_.mark();
        // A time-point record whose data field is not a time-point type goes on to the numeric
        // decoding below.
        if (date && appendTimePoint(store_, dataField, data)) {
            v.ValueStr = store_.since(mark);
            return;
        }
        if (lvar >= 0 && lvar <= 0xBF) {
            // Text is sent last character first.
            for (std::size_t i = size; i > 0; --i) store_.append(static_cast<char>(data[i - 1]));
            v.ValueStr = store_.since(mark);
            return;
        }
        std::int64_t raw = 0;
        bool integral = true;
        double real = 0;
        // Field 0 carries no data and leaves the value empty and not numeric. Field 5 is a
        // little-endian IEEE float; the BCD fields and BCD LVARs go through bcdValue; other fields
        // are signed little-endian integers.
        switch (dataField) {
        case 0:
            v.ValueStr = store_.since(mark);
            return;
        case 5: {
            float f;
            const std::uint32_t bits = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                                       static_cast<std::uint32_t>(data[2]) << 16 |
                                       static_cast<std::uint32_t>(data[3]) << 24;
            std::memcpy(&f, &bits, sizeof f);
            real = f;
            integral = false;
            break;
        }
        case 9:
        case 10:
        case 11:
        case 12:
        case 14:
            v.Is_BCD = true;
            raw = bcdValue(data, static_cast<int>(size), false);
            break;
        case 13:
            // Only BCD LVARs of up to nine bytes are decoded: 18 digits still fit an int64.
            if ((lvar >= 0xC0 && lvar <= 0xC9) || (lvar >= 0xD0 && lvar <= 0xD9)) {
                v.Is_BCD = true;
                raw = bcdValue(data, static_cast<int>(size), lvar >= 0xD0);
            }
            break;
        default:
            raw = signedLittleEndian(data, static_cast<int>(size));
            break;
        }
        // Room for the longest text formatScaled or formatValue writes.
        char text[40];
        std::size_t length;
        if (integral) {
            // The value is a double, but the text comes from the integer and stays exact.
            v.value = scale(static_cast<double>(raw), exponent);
            length = formatScaled(raw, exponent, text);
        } else {
            v.value = scale(real, exponent);
            length = formatValue(v.value, text);
        }
        v.numeric = true;
        v.ValueStr = store_.add({text, length});
    }

    const std::uint8_t* t_;
    std::size_t end_;
    TSlave_MBus& slave_;
    TextStore store_;
};

// The fixed structure after the CI field: identification (7 to 10), access number, status,
// the medium and unit bytes, and the two counters.
constexpr std::size_t kFixedStatus = 12;
// Byte offsets from the telegram start: medium and unit word at 13 and 14, counters at 15 and 19,
// four bytes each, the structure ending at 23.
constexpr std::size_t kFixedMediumUnits = 13;
constexpr std::size_t kFixedCounter1 = 15;
constexpr std::size_t kFixedCounter2 = 19;
constexpr std::size_t kFixedEnd = 23;
constexpr std::uint8_t kFixedBinary = 0x01; // counters in signed binary, else BCD
constexpr std::uint8_t kFixedStored = 0x02; // counters stored at a fixed date, else actual values

// Kept apart from the record tables: fixed-structure telegrams are rare, and their decoding
// stays out of the way of the record loop.
const std::array<UnitInfo, 64>& fixedUnits() {
    // Built on the first fixed-structure telegram only.
    static const std::array<UnitInfo, 64> table = makeFixedUnitTable();
    return table;
}

// One counter of a fixed-structure telegram as a record: storage number 1 for a stored value.
[[gnu::cold]] void appendFixedCounter(TSlave_MBus& slave, const std::uint8_t* data, bool msbFirst, bool binary,
                                      const UnitInfo& unit, std::int64_t storage) {
    std::uint8_t lsbFirst[4];
    // The counter is read least significant byte first; the hex dump keeps the telegram's byte
    // order.
    for (int i = 0; i < 4; ++i) lsbFirst[i] = data[msbFirst ? 3 - i : i];
    TextStore store(slave.texts);
    TVariable_MBus& v = slave.List_Var.emplace_back();
    v.fixed = true;
    // 4 names the counter "32 Bit Integer" and 12 "8 Digit BCD".
    v.dimension = binary ? 4 : 12;
    v.storage_number = storage;
    v.type_data = unit.type;
    v.nbyte = 4;
    v.Is_BCD = !binary;
    const std::uint32_t mark = store.mark();
    for (int i = 0; i < 4; ++i) store.appendHexByte(data[i]);
    v.totdati = store.since(mark);
    v.DataFieldStr = store.add(kDataFieldNames[v.dimension]);
    v.Desc_Type_Data = store.add(unit.description);
    v.unit = store.add(unit.unit);
    const std::int64_t raw = binary ? signedLittleEndian(lsbFirst, 4) : bcdValue(lsbFirst, 4, false);
    v.value = scale(static_cast<double>(raw), unit.exponent);
    v.numeric = true;
    char text[40];
    v.ValueStr = store.add({text, formatScaled(raw, unit.exponent, text)});
}

[[gnu::cold]] MBusTelegramDecode decodeFixed(std::span<const std::uint8_t> telegram, TSlave_MBus& slave,
                                             bool firstTelegram) {
    const std::uint8_t* t = telegram.data();
    // Only this CI sends the multi-byte fields most significant byte first.
    const bool msbFirst = t[kCiOffset] == kCiFixedDataMsbFirst;
    const std::uint8_t status = t[kFixedStatus];
    // One 16-bit word: unit 1 in bits 0 to 5, unit 2 in bits 8 to 13, the medium's low bits in
    // 6 and 7 and its high bits in 14 and 15.
    const std::uint8_t low = t[kFixedMediumUnits + (msbFirst ? 1 : 0)];
    const std::uint8_t high = t[kFixedMediumUnits + (msbFirst ? 0 : 1)];
    if (firstTelegram) {
        slave.Manufacture = 0;
        slave.Version = 0;
        slave.descManufacture.clear();
        // The medium takes four bits from the top two of each byte: high 0x40 and low 0xC5 give 1
        // << 2 | 3 = 7.
        slave.Medium = (high >> 6) << 2 | low >> 6;
        slave.Status = status;
    }
    const auto& units = fixedUnits();
    const UnitInfo& unit1 = units[low & 0x3F];
    const bool binary = status & kFixedBinary;
    const std::int64_t stored = (status & kFixedStored) ? 1 : 0;
    appendFixedCounter(slave, t + kFixedCounter1, msbFirst, binary, unit1, stored);
    // Unit code 0x3E gives counter 2 the unit of counter 1 and makes it a stored value whatever
    // the status says.
    if ((high & 0x3F) == kFixedSameUnitHistoric)
        appendFixedCounter(slave, t + kFixedCounter2, msbFirst, binary, unit1, 1);
    else
        appendFixedCounter(slave, t + kFixedCounter2, msbFirst, binary, units[high & 0x3F], stored);
    // Two records; the fixed structure ends at byte 23 and no more telegrams are announced.
    return {MBusDecodeEnd::EndOfData, false, 2, kFixedEnd, t[kCiOffset]};
}

// The identification's hex digits become the secondary address, leading zeros dropped but never
// the last two: 0x00012345 gives "12345", 0 gives "00".
void takeIdentification(TSlave_MBus& slave, std::uint32_t identification) {
    slave.identification = identification;
    char hex[8];
    int digits = 0;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const int nibble = (identification >> shift) & 0xF;
        if (digits == 0 && nibble == 0 && shift > 4) continue;
        hex[digits++] = kHexDigits[nibble];
    }
    slave.Secondary_Addresss.assign(hex, digits);
}

} // namespace

// Bits 4 and 5 of the DIF.
std::string_view FunctionFieldStr(const TVariable_MBus& variable) {
    constexpr std::string_view names[] = {"Istantaneous value", "Maximum value", "Minimum value",
                                          "Value during error state"};
    return names[variable.function_fild & 3];
}

// Empties the text store with the records, since the records hold offsets into it.
void TSlave_MBus::clear() {
    Primary_Addresss = 0;
    Secondary_Addresss.clear();
    identification = 0;
    Manufacture = Version = Medium = Status = 0;
    descManufacture.clear();
    List_Var.clear();
    texts.clear();
}

// Three five-bit letters from bit 10 down, 1 to 26 as A to Z and anything else as '?'; bit 15 is
// ignored. Code 0x0443 gives "ABC".
std::string manufacturerLetters(std::uint16_t code) {
    std::string letters(3, '?');
    for (int i = 0; i < 3; ++i) {
        const int value = (code >> (10 - 5 * i)) & 0x1F;
        if (value >= 1 && value <= 26) letters[i] = static_cast<char>(64 + value);
    }
    return letters;
}

std::string_view decodeEndText(MBusDecodeEnd end) {
    switch (end) {
    case MBusDecodeEnd::EndOfData:
        return "end of data";
    case MBusDecodeEnd::ManufacturerData:
        return "manufacturer specific data";
    case MBusDecodeEnd::SpecialFunction:
        return "special function";
    case MBusDecodeEnd::TooManyExtensions:
        return "more than ten DIFEs or VIFEs";
    case MBusDecodeEnd::AnyVif:
        return "any-VIF record";
    case MBusDecodeEnd::SelectionForReadout:
        return "selection for readout";
    case MBusDecodeEnd::RecordCut:
        return "record runs past the end of the telegram";
    case MBusDecodeEnd::TooShort:
        return "telegram too short for its header";
    case MBusDecodeEnd::UnknownCi:
        return "CI not decoded";
    }
    return {};
}

// An unknown CI is named in hex: CI 0xA5 gives "CI 0xA5 not decoded".
std::string decodeEndText(const MBusTelegramDecode& decoded) {
    if (decoded.end != MBusDecodeEnd::UnknownCi) return std::string(decodeEndText(decoded.end));
    std::string text = "CI 0x.. not decoded";
    text[5] = kHexDigits[decoded.ci >> 4];
    text[6] = kHexDigits[decoded.ci & 0xF];
    return text;
}

// The identification is bytes 7 to 10: least significant first, or most significant first under
// the MSB-first fixed CI.
std::uint32_t telegramIdentification(std::span<const std::uint8_t> telegram) {
    const std::uint8_t* id = telegram.data() + 7;
    if (telegram[kCiOffset] == kCiFixedDataMsbFirst)
        return static_cast<std::uint32_t>(id[3]) | static_cast<std::uint32_t>(id[2]) << 8 |
               static_cast<std::uint32_t>(id[1]) << 16 | static_cast<std::uint32_t>(id[0]) << 24;
    return static_cast<std::uint32_t>(id[0]) | static_cast<std::uint32_t>(id[1]) << 8 |
           static_cast<std::uint32_t>(id[2]) << 16 | static_cast<std::uint32_t>(id[3]) << 24;
}

// Checks the telegram against the header its CI needs, then decodes it into the slave. The primary
// address, identification and header fields come only from the first telegram; the primary address
// is taken even when the CI is not decoded. The store is reserved at twelve bytes per telegram
// byte.
MBusTelegramDecode decodeTelegram(std::span<const std::uint8_t> telegram, TSlave_MBus& slave, bool firstTelegram) {
    // The CI field, the checksum and the stop byte at least.
    if (telegram.size() < kCiOffset + 3) return {MBusDecodeEnd::TooShort, false, 0, 0};
    const std::uint8_t ci = telegram[kCiOffset];
    const bool fixed = ci == kCiFixedData || ci == kCiFixedDataMsbFirst;
    const std::size_t header = fixed ? kFixedEnd : ci == kCiVariableData ? kRecordsOffset : kCiOffset + 1;
    // Fixed structure needs 23 header bytes and variable data up to the first record, plus
    // checksum and stop byte.
    if (telegram.size() < header + 2) return {MBusDecodeEnd::TooShort, false, 0, 0, ci};
    if (firstTelegram) slave.Primary_Addresss = telegram[5];
    if (ci != kCiVariableData && !fixed) return {MBusDecodeEnd::UnknownCi, false, 0, header, ci};
    if (firstTelegram) takeIdentification(slave, telegramIdentification(telegram));
    if (fixed) return decodeFixed(telegram, slave, firstTelegram);
    if (firstTelegram) {
        const std::uint8_t* t = telegram.data();
        // Manufacturer code little-endian in bytes 11 and 12, version 13, medium 14, status 16;
        // byte 15 is not read.
        slave.Manufacture = t[11] | t[12] << 8;
        slave.Version = t[13];
        slave.Medium = t[14];
        slave.Status = t[16];
        slave.descManufacture = manufacturerLetters(static_cast<std::uint16_t>(slave.Manufacture));
    }
    // Reserving ahead lets the record loop append without reallocating the store many times.
    slave.texts.reserve(slave.texts.size() + telegram.size() * 12);
    MBusTelegramDecode decoded = Decoder(telegram, slave).run();
    decoded.ci = ci;
    return decoded;
}

// Shortest general form with at most 15 significant digits, written into at most 32 bytes;
// infinity and NaN come out as text that isJsonNumber refuses.
std::size_t formatValue(double value, char* out) {
    return static_cast<std::size_t>(std::to_chars(out, out + 32, value, std::chars_format::general, 15).ptr - out);
}

} // namespace mosaicor
