#pragma once

#include <string_view>
#include <vector>

#include "core/params/pargen_layout.h"

namespace mosaicor::gui {

// How an element of ParGen.xml appears in the "Set Communication" window.
enum class FieldKind {
    None,         // stored but never edited here (the second and third SNMP version elements)
    Text,         // a line edit holding the text as stored
    Octet,        // one octet of an address; "." moves on to the next octet
    Check,        // "1" / "0"
    List,         // a combo box stored as its position
    TextList,     // a combo box stored as the entry's text
    WorkingMode,  // two radio buttons: normal ("0") or single slave ("1")
    Version,      // the SNMP version list standing for the three version elements
    DmxChannel,   // the channel count, whichever element the direction puts it in
    DmxDirection, // "IN" / "OUT"
};

// Which flag of the arrangement shows the field.
enum class FieldShow {
    Always,
    Port,
    BytesIn,
    BytesOut,
    AutoCalc,
    WorkingMode,
    Diagnostic,
    Polls,
    CanOpenCmd,
    CanMessages,
    ContactLocation,
    AuxIntDim,
    SnmpMap,
    MapType,
    Version,
    UserLevel,
    Authority,
    Privacy,
    Hex,
};

// Where the caption comes from: a fixed entry, or the entry the arrangement picks.
enum class CaptionFrom { Entry, Fixed, Port, Station, Polls };

// Where the field goes: on a row of its own, beside the field before it (or beside `anchor`),
// or in the label place of the row before it (the gateway's check box stands where the
// gateway row's label would).
enum class Placement { NewRow, Beside, RowLabel };

struct FieldSpec {
    FieldKind kind = FieldKind::None;
    FieldShow show = FieldShow::Always;
    CaptionFrom captionFrom = CaptionFrom::Entry;
    int captionEntry = -1;          // with CaptionFrom::Entry
    const char* fixedCaption = "";  // with CaptionFrom::Fixed: texts the language table does not carry
    int secondCaptionEntry = -1;    // a second caption line, or the second radio button
    std::vector<const char*> items; // list entries (Version takes entries 981 to 983)
    Placement placement = Placement::NewRow;
    const char* anchor = nullptr; // with Beside: the element whose row the field joins
    int maxLength = 0;            // 0: no limit
    // Long texts take the wide place of a list; short lists the narrow place of a number.
    bool wide = false;
    bool narrow = false;
};

// The field of one element of the group. Address blocks (…IP1 to …GAT4 and …EN_GAT) are
// recognised by their element names.
FieldSpec fieldSpec(ParGroup group, std::string_view element);

// Whether the arrangement shows a field of the group.
bool fieldShown(FieldShow show, ParGroup group, const ParGenArrangement& arrangement);

// The group's title entry.
int groupTitleEntry(ParGroup group, const ParGenArrangement& arrangement);

} // namespace mosaicor::gui
