/*
 * Builds the GSDML file name and target path: gsdmlPrefix and gsdmlSuffix give the fixed ends,
 * gsdmlFileName puts the user's part between them, and gsdmlTarget keeps only the folder of the
 * dialog's choice.
 */
#include "core/descr/gsdml_file_name.h"

#include <cstdio>
#include <ctime>

#include "core/descr/gsdml_members.h"
#include "core/tables/grid.h"

namespace mosaicor {

CivilDate localDate(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r fills tm with years counted from 1900 and months counted from 0, hence the two
    // offsets.
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CivilDate programStartDate() {
    // A function-local static is set once, so the date stays the same even after midnight passes.
    static const CivilDate start = localDate(std::chrono::system_clock::now());
    return start;
}

std::string gsdmlPrefix(Variant variant) {
    if (!gsdmlMember(variant)) return "GSDML-V2.25-Zorvex-";
    std::string prefix = "GSDML-V2.31-Zorvex-";
    for (const char c : variant.info().deviceCode)
        if (c != '-') prefix += c;
    return prefix;
}

std::string gsdmlSuffix(CivilDate date) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.year, date.month, date.day);
    return "-" + std::string(digits) + ".xml";
}

std::string gsdmlFileName(std::string_view prefix, std::string_view userPart, std::string_view suffix) {
    std::string name(prefix);
    // Only the blank test trims; a part that is not blank is appended as typed, inner and outer
    // blanks included.
    if (!trimBlanks(userPart).empty()) {
        if (userPart.front() != '_') name += '_';
        name += userPart;
    }
    name += suffix;
    return name;
}

bool userPartStaysInFolder(std::string_view userPart) {
    return userPart.find_first_of("/\\") == std::string_view::npos && userPart.find("..") == std::string_view::npos;
}

std::filesystem::path gsdmlTarget(const std::filesystem::path& chosen, std::string_view builtName) {
    return chosen.parent_path() / std::filesystem::path(std::string(builtName));
}

} // namespace mosaicor
