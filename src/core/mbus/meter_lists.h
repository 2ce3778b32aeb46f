#pragma once

#include <span>
#include <string_view>

namespace mosaicor {

// The choice lists of the meter window's pages; a stored index is a position in its list.
std::span<const std::string_view> meterTypeOfDataList();    // Type_Of_Data, 26 entries
std::span<const std::string_view> meterFunctionFieldList(); // Function_Field
std::span<const std::string_view> meterDimensionList();     // Dimension (bits)
std::span<const std::string_view> meterVifeList();          // VIFE, 126 entries
std::span<const std::string_view> meterPostOperationList(); // Post_Operation

} // namespace mosaicor
