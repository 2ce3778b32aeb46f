#pragma once

#include <string>
#include <string_view>

#include "core/variant/variant.h"

namespace mosaicor {

// The tool code and version the update check asks with: the OEM builds ask as variant 0.
const VariantInfo& updateIdentity(const Variant& variant);

// A version text such as "VER. 1.005" or "1.005" as the integer 1005; -1 when its digit
// positions do not hold a number.
int versionNumber(std::string_view text);

// Whether the web site's answer names a newer version than the program's.
bool isNewerVersion(std::string_view answer, std::string_view programVersion);

// Path and query of the version request, the download link and the home page link.
std::string versionQueryPath(const Variant& variant);
std::string downloadPath(const Variant& variant);
std::string homePagePath(const Variant& variant);

inline constexpr int kFirstUpdateCheckMs = 60000;
inline constexpr int kUpdateCheckIntervalMs = 7200000;

} // namespace mosaicor
