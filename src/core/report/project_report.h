#pragma once

#include <string>
#include <string_view>

#include "core/project/project.h"

namespace mosaicor {

class LanguageTable;
struct AreaPicture;

// Where the report puts the exchange-area picture: inline SVG for a file that stands alone,
// or an image named kAreaPictureImage for a viewer that paints the picture itself.
enum class ReportPicture { Svg, Image };
inline constexpr std::string_view kAreaPictureImage = "mosaicor-area-map";

// The exchange-area picture of the project's tables as their windows show them.
AreaPicture projectAreaPicture(const Project& project);

// The commissioning report of the open project as one self-contained HTML document: the
// variant, the project name and `date`, the communication parameters as the window shows
// them, the enabled rows of every table, the exchange-area picture, the warnings of the check
// and of the area map, the M-Bus meters and the bank files with their sizes and sums. Every
// text is escaped; a file that cannot be read is named where its content would stand. Reads
// the project and writes nothing.
std::string projectReportHtml(const Project& project, std::string_view date, const LanguageTable& texts,
                              ReportPicture picture = ReportPicture::Svg);

} // namespace mosaicor
