/*
 * Builds the update check's requests and reads its answer. The query and download paths use
 * updateIdentity, so OEM builds ask as variant 0, while the home page path keeps the variant's own
 * tool code. versionNumber turns the site's answer and the program's version into integers, and
 * isNewerVersion compares them.
 */
#include "core/project/update_check.h"

#include "core/common/text.h"

namespace mosaicor {

const VariantInfo& updateIdentity(const Variant& variant) {
    return variant.isOem() ? Variant::fromCode(0)->info() : variant.info();
}

int versionNumber(std::string_view text) {
    const auto blank = text.find(' ');
    if (blank != std::string_view::npos) text = text.substr(blank + 1);
    text = trimBlanks(text);
    // Positions 1, 3, 4 and 5: the digits around the dot of "1.005".
    if (text.size() < 5) return -1;
    int number = 0;
    // From "VER. 1.005" the text after the blank is "1.005"; positions 0, 2, 3 and 4 give 1, 0, 0
    // and 5, so 1005.
    for (std::size_t position : {0u, 2u, 3u, 4u}) {
        const char c = text[position];
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool isNewerVersion(std::string_view answer, std::string_view programVersion) {
    const std::string upper = upperCase(trimBlanks(answer));
    if (upper.empty() || upper == "VER. 0.000") return false;
    const int mine = versionNumber(programVersion);
    const int theirs = versionNumber(upper);
    return mine != -1 && theirs != -1 && mine < theirs;
}

std::string versionQueryPath(const Variant& variant) {
    return "/home/download/GetversionSW.asp?nomesw=" + std::string(updateIdentity(variant).toolCode);
}

std::string downloadPath(const Variant& variant) {
    return "/Home/download/download.asp#" + std::string(updateIdentity(variant).deviceCode);
}

std::string homePagePath(const Variant& variant) {
    return "/HOME/default.asp?frompg=" + std::string(variant.info().toolCode);
}

} // namespace mosaicor
