#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/fault.h"
#include "core/variant/variant.h"

namespace mosaicor {

// The DP data sizes the GSD file describes, seen from the PROFIBUS master.
struct GsdLengths {
    std::int32_t input = 0;
    std::int32_t output = 0;
    friend bool operator==(const GsdLengths&, const GsdLengths&) = default;
};

// The largest DP input or output size a slave can have; the communication parameters
// check keeps both sizes within it.
inline constexpr std::int32_t kGsdMaxLength = 244;

// Language entries of the step.
inline constexpr int kMsgGsdOverwrite = 335;
inline constexpr int kMsgGsdNoParameters = 336;
// Why both sizes 0 give no file; the message names the file it comes from first.
inline constexpr std::string_view kGsdNoModules =
    "PROFIBUS_SLAVE_NB_IN and PROFIBUS_SLAVE_NB_OUT are both 0, and a GSD file needs at least one module: set one "
    "of them above 0 in Set Communication";

// Whether the variant's main window offers the "PROFIBUS GSD" step.
bool hasGsdStep(const Variant& variant);

struct GsdLengthRead {
    GsdLengths lengths;
    std::optional<Fault> fault; // no ParGen.xml (336), an unreadable one, or a size out of range
};

// PROFIBUS_SLAVE_NB_IN and PROFIBUS_SLAVE_NB_OUT of ParGen.xml (0 when missing or not a
// number). The slave with an SNMP agent counts them from its own side, so its GSD crosses
// them. A negative size or one above kGsdMaxLength is refused with the parameters check's own
// message: only a hand-edited file holds one, and it would make modules no DP master can take.
// Both sizes 0 are refused too, naming both parameters: a modular station without a module is
// a file the masters' engineering tools refuse to import. The parameters check accepts them.
GsdLengthRead readGsdLengths(const Variant& variant, const std::filesystem::path& parGen);

// The whole GSD file: 8-bit text, CR LF after every line. Sizes of 0 or less give no modules.
std::string gsdText(const Variant& variant, const GsdLengths& lengths);

// The name the step writes: the chosen one, with ".gsd" appended unless it already ends
// so in any case.
std::filesystem::path gsdTarget(const std::filesystem::path& chosen);

// Writes the text through the atomic save, replacing any file there.
std::optional<Fault> writeGsd(const Variant& variant, const GsdLengths& lengths, const std::filesystem::path& target);

} // namespace mosaicor
