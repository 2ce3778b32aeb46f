#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mosaicor {

// A text of a record, kept in its slave's text store so that decoding a record allocates
// nothing of its own.
struct MBusText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

inline constexpr std::uint16_t kNoTypeData = 0xFFFF;

// The CI fields the decoder reads: variable data records after the long header, and the
// fixed structure (identification, access number, status, medium and units, two counters)
// with its numbers least significant byte first or, under 0x77, most significant byte first.
inline constexpr std::uint8_t kCiVariableData = 0x72;
inline constexpr std::uint8_t kCiFixedData = 0x73;
inline constexpr std::uint8_t kCiFixedDataMsbFirst = 0x77;

// One decoded record of a meter's telegram.
struct TVariable_MBus {
    std::uint8_t dimension = 0;      // data field: low four bits of the DIF
    std::uint16_t function_fild = 0; // 0 instantaneous, 1 maximum, 2 minimum, 3 during error state
    std::int64_t storage_number = 0;
    std::uint32_t tarif = 0;  // ten DIFEs carry up to 20 bits
    std::uint16_t device = 0; // unit (subunit) number
    std::uint16_t type_data = kNoTypeData;
    std::int32_t Type_Data_Vife = 0; // VIFE list index, 0 when none
    std::int32_t nbyte = 0;          // data bytes
    bool Is_BCD = false;
    std::int32_t numdife = 0;
    std::uint8_t difByte = 0;
    std::uint8_t VIF = 0;
    bool numeric = false; // the value is a number (`value`); else ValueStr is a text or empty
    bool fixed = false;   // a counter of a fixed-structure telegram: no DIF, VIF or extensions
    double value = 0;     // the scaled value
    MBusText DIF;         // "$04"
    MBusText DIFE;        // "$xx " per DIFE
    MBusText VIFE;        // "$xx " per VIFE
    MBusText totdati;     // the data bytes in hex, received order
    MBusText VIF_ASCII;   // the plain-text unit
    MBusText DataFieldStr;
    MBusText Desc_Type_Data;
    MBusText ValueStr; // the scaled value as text ("." as decimal separator)
    MBusText unit;     // the unit alone ("m3", the plain-text unit), empty when none
};

// "Istantaneous value", "Maximum value", "Minimum value" or "Value during error state".
std::string_view FunctionFieldStr(const TVariable_MBus& variable);

// One meter: the fixed header of its first telegram and the records of all its telegrams.
struct TSlave_MBus {
    std::uint16_t Primary_Addresss = 0;
    std::string Secondary_Addresss; // the identification number in hex digits
    std::uint32_t identification = 0;
    std::int32_t Manufacture = 0;
    std::int32_t Version = 0;
    std::int32_t Medium = 0;
    std::int32_t Status = 0;
    std::string descManufacture;
    std::vector<TVariable_MBus> List_Var;
    std::string texts; // every record's texts

    std::string_view text(MBusText t) const { return std::string_view(texts).substr(t.offset, t.length); }
    // Forget the records, keeping the memory for the next meter.
    void clear();
};

// The three letters of a manufacturer code; "?" for a letter outside A to Z.
std::string manufacturerLetters(std::uint16_t code);

// Why decoding of a telegram stopped.
enum class MBusDecodeEnd {
    EndOfData,           // every record decoded
    ManufacturerData,    // DIF 0x0F or 0x1F: manufacturer data up to the end
    SpecialFunction,     // another DIF with data field 15
    TooManyExtensions,   // an eleventh DIFE or VIFE
    AnyVif,              // VIF 0x7E or 0xFE
    SelectionForReadout, // data field 8
    RecordCut,           // a record runs past the end of the telegram
    TooShort,            // no room for the header its CI field announces
    UnknownCi,           // a CI field the decoder does not read: nothing decoded
};
std::string_view decodeEndText(MBusDecodeEnd end);

struct MBusTelegramDecode {
    MBusDecodeEnd end = MBusDecodeEnd::EndOfData;
    bool moreFollows = false;  // DIF 0x1F: the meter has a further telegram
    std::size_t records = 0;   // records appended by this telegram
    std::size_t endOffset = 0; // where decoding stopped
    std::uint8_t ci = 0;       // the telegram's CI field
};
// As decodeEndText, naming the CI field the decoder does not read: "CI 0x7A not decoded".
std::string decodeEndText(const MBusTelegramDecode& decoded);

// The identification number of a telegram (at least 11 bytes) as a 32-bit number whose hex
// digits are the meter's, read in the byte order its CI field gives.
std::uint32_t telegramIdentification(std::span<const std::uint8_t> telegram);

// Decodes one telegram (a long frame starting with 0x68, checked or not) into `slave`; the
// header is taken when `firstTelegram`. Every read is bounds-checked: a record that runs
// past the user data ends decoding and the records before it are kept. A fixed-structure
// telegram gives its two counters as two records; a telegram of another CI field decodes
// nothing beyond the meter's address.
MBusTelegramDecode decodeTelegram(std::span<const std::uint8_t> telegram, TSlave_MBus& slave, bool firstTelegram);

// raw * 10^exponent written as "%.15g" would write the double, without going through one
// when the number has at most 15 significant digits. Writes at most 32 characters.
std::size_t formatScaled(std::int64_t raw, int exponent, char* out);

// The shortest text that reads back as the value with 15 significant digits ("12.345").
// Writes at most 32 characters to `out` and returns how many.
std::size_t formatValue(double value, char* out);

} // namespace mosaicor
