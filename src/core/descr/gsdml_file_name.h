#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/variant/variant.h"

namespace mosaicor {

// A calendar day in the machine's local time.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

CivilDate localDate(std::chrono::system_clock::time_point time);
// The day the program started: taken on the first call, which start-up makes.
CivilDate programStartDate();

// "GSDML-V2.31-Zorvex-" + device code without hyphens for variants with a generator,
// "GSDML-V2.25-Zorvex-" for the others.
std::string gsdmlPrefix(Variant variant);
// "-" + YYYYMMDD + ".xml".
std::string gsdmlSuffix(CivilDate date);
// The file name the user completes: a blank user part is left out, any other is joined
// with "_" unless it starts with one.
std::string gsdmlFileName(std::string_view prefix, std::string_view userPart, std::string_view suffix);

// The user part becomes part of a file name in the chosen folder, so it must not lead out of
// it: no slash, backslash or "..".
bool userPartStaysInFolder(std::string_view userPart);
inline constexpr std::string_view kUserPartRule = "the user part must not hold \"/\", \"\\\" or \"..\"";

// Where the file goes: the folder the save dialog chose, under the built name whatever
// name was typed there.
std::filesystem::path gsdmlTarget(const std::filesystem::path& chosen, std::string_view builtName);

} // namespace mosaicor
