#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/mbus/mbus_decoder.h"

namespace mosaicor {

// A JSON string literal. Well-formed UTF-8 passes, except the C1 controls, which are written
// as \u0080 to \u009F like the C0 controls and DEL; any byte outside a well-formed sequence
// becomes \u00XX, so the text always parses and never carries a terminal command.
std::string jsonString(std::string_view text);

// Whether the text is a JSON number as it stands (no leading zeros, "+", "." without digits).
bool isJsonNumber(std::string_view text);

// A decoded meter and its telegrams as one JSON object on one line.
std::string decodeJson(const TSlave_MBus& slave, const std::vector<MBusTelegramDecode>& decodes);

} // namespace mosaicor
