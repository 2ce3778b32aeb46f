#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/params/pargen.h"
#include "core/params/pargen_layout.h"

namespace mosaicor {

// How an element of ParGen.xml appears in the "Set Communication" window and how a typed
// value is taken.
enum class FieldKind {
    None,         // stored but never edited: a value the variant fixes
    Text,         // a line edit holding the text as stored
    Octet,        // one octet of an address; "." moves on to the next octet
    Check,        // "1" / "0"
    List,         // a combo box stored as its position
    TextList,     // a combo box stored as the entry's text
    WorkingMode,  // two radio buttons: normal ("0") or single slave ("1")
    Version,      // the SNMP version list standing for the three version elements
    VersionFlag,  // the second and third version elements, edited through the version list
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
    // A change opens or closes other fields at once.
    bool rearranges = false;
};

// What an element's loader sees: its own text (null when the element is missing or for a
// new project), whether the defaults are those of a new project, and the root for the
// few elements whose meaning depends on a sibling.
struct ElementSource {
    const char* text = nullptr;
    bool fresh = false;
    pugi::xml_node root;
};

// One child element of Par_Gen: how it is read into the model and written from it, how the
// window shows it and how a typed value is applied.
struct ParGenElement {
    std::string name;
    ParGroup group;
    FieldSpec field;
    std::function<void(ParGen&, const ElementSource&)> load;
    std::function<std::string(const ParGen&)> store;
    // Applies a typed value as the window's field would take it.
    std::function<std::optional<ParGenRefusal>(ParGen&, std::string_view)> apply;
};

// The variant's elements in file order.
const std::vector<ParGenElement>& parGenElements(Variant variant);
// The group of the window that shows the family's own elements.
ParGroup familyGroup(Family family);
// The element of that name, or null.
const ParGenElement* findParGenElement(Variant variant, std::string_view name);

// The values a list or check box field takes (a check box: "0" "1" "off" "on"); empty for
// text fields.
std::vector<std::string> parGenChoices(const ParGenElement& element);

} // namespace mosaicor
