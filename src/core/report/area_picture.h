#pragma once

#include <string>
#include <vector>

namespace mosaicor {

struct AreaMap;

// The exchange-area map as a picture, laid out once: the report writes it as SVG and the
// window paints it. Coordinates in pixels from the top left.
struct PictureRect {
    double x = 0, y = 0, width = 0, height = 0;
    const char* fill = "none";
    const char* stroke = "none";
    bool dashed = false;
    std::string title; // what a pointer over it shows
    int group = -1;    // the row it belongs to, an index into AreaPicture::rows
    const char* kind = "";
    double fillOpacity = 1;
};

struct PictureText {
    double x = 0, y = 0; // the start of the baseline, or its middle when `centred`
    std::string text;
    double size = 11;
    bool centred = false;
    int group = -1;
};

struct AreaPicture {
    double width = 0, height = 0;
    std::vector<PictureRect> rects;
    std::vector<PictureText> texts;
    // One entry per table row and area: the row's blocks ("ModbusM_SetAccess Modbus_Read row 3").
    std::vector<std::string> rows;
};

// One band per area, scaled to its size; each row's bits a block labelled with its row
// number and coloured by its table, blocks sharing bytes on lanes one above the other, the
// overlaps marked over all lanes and blocks past their area outlined in red; then the legend
// of the colours.
AreaPicture areaPicture(const AreaMap& map);

// The picture as an inline SVG element, every text escaped; each row's blocks in one group of
// class "block".
std::string areaPictureSvg(const AreaPicture& picture);

} // namespace mosaicor
