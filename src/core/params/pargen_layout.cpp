/*
 * Works out which fields and group boxes the communication window shows for a variant and the
 * user's current choices, then stacks those boxes vertically. arrangeParGen fills a
 * ParGenArrangement from the variant's traits; its SNMP flags follow a cascade in which each field
 * opens only when the one before it has a given value. stackGroups turns content heights into top
 * positions for the Ethernet box, the optional second box and the buttons.
 */
#include "core/params/pargen_layout.h"

#include "core/params/pargen_elements.h"

namespace mosaicor {
namespace {

constexpr int kVersion3 = 2;
constexpr int kAuthPriv = 2;
constexpr int kAes = 1;
constexpr int kDynamicMap = 1;

// Example: version 2, level 2, privacyMode 1 with hexAllowed turns all five flags on; level 0
// keeps only version and user/level shown. Versions other than kVersion3 show the version list
// alone.
SnmpV3Shown cascade(const SnmpV3Fields& snmp, bool hexAllowed) {
    SnmpV3Shown shown;
    shown.version = true;
    shown.userAndLevel = snmp.version == kVersion3;
    shown.authority = shown.userAndLevel && snmp.securityLevel != 0;
    shown.privacy = shown.userAndLevel && snmp.securityLevel == kAuthPriv;
    shown.hex = hexAllowed && shown.privacy && snmp.privacyMode == kAes;
    return shown;
}

} // namespace

std::optional<ParGroup> secondGroup(Variant v) {
    // The result decides whether a second group box exists at all.
    if (v.isOpenOnly()) return std::nullopt; // the Ethernet box alone
    return familyGroup(v.family());
}

ParGenArrangement arrangeParGen(Variant v, const ParGen& choices) {
    ParGenArrangement a;
    const bool agent = v.isSnmpAgent();
    a.second = secondGroup(v);
    // Keeps the names of the second group's elements in file order; none when there is no second
    // group.
    for (const ParGenElement& element : parGenElements(v))
        if (a.second && element.group == *a.second) a.secondGroupElements.push_back(element.name);
    a.ethernetTitleEntry = agent ? 863 : 88;
    a.stationLabelEntry = agent ? 864 : 93;
    a.stationNameLimit = agent && !v.is(Family::ProfibusSlave) ? 15 : 31;
    // Returning here leaves every later flag at its ParGenArrangement default.
    if (v.isOpenOnly()) return a; // the address fields and the station name only

    if (v.hasTunnellingPort()) {
        a.port = PortField::Editable;
        a.portLabelEntry = 151;
    } else if (!agent) {
        a.port = PortField::Disabled;
        a.portLabelEntry = 92;
    }
    const bool mbus = v.is(Family::MBus);
    a.bytesIn = v.has(kExchangeSizes);
    // An M-Bus variant that is not an agent shows bytes out, auto-calc and working mode even
    // without exchange sizes.
    a.bytesOut = a.bytesIn || (mbus && !agent);
    a.autoCalcBytes = a.workingMode = mbus && !agent;
    a.diagnostic = v.has(kDiagnostic);
    a.polls = v.hasPollsArea();
    a.pollsLabelEntry = v.is(Family::Can) ? 1838 : 957;
    a.canOpenCmd = v.hasCanOpenCommand();
    a.canMessages = v.is(Family::Can);
    // Every SNMP agent but the PROFIBUS one (23) has contact and location.
    a.contactAndLocation = agent && !v.is(Family::ProfibusSlave);
    a.auxIntDim = a.snmpMap = mbus && agent;
    a.mapType = v.choosesSnmpMapType();

    const bool alwaysVersion = v.snmp().versionAlways;
    const bool withMapType = v.snmp().mapType != SnmpMapType::None;
    if (alwaysVersion || (withMapType && choices.snmpMapType == kDynamicMap)) {
        a.snmp = cascade(choices.snmp, true);
        const bool hexSet = a.snmp.hex && choices.snmp.privacyHex;
        // Hex doubles the limit: 15 becomes 30 with versionAlways, 16 becomes 32 otherwise.
        a.snmp.privacyLimit = alwaysVersion ? (hexSet ? 30 : 15) : (hexSet ? 32 : 16);
    }
    // The SNMP family's own group gets its own cascade, and never offers hex.
    if (v.is(Family::Snmp)) a.snmpGroup = cascade(choices.snmp, false);
    return a;
}

// Example: Ethernet content bottom 100 expanded gives height 115 at top 70, so lowest is 185; a
// second box with bottom 50 sits at 191 with height 65, lowest 256; buttons go to 269 and the
// client height is 310.
GroupStack stackGroups(int ethernetContentBottom, bool ethernetExpanded, std::optional<int> secondContentBottom,
                       bool secondExpanded) {
    const auto height = [](int contentBottom, bool expanded) {
        return expanded ? contentBottom + 15 : kCollapsedGroupHeight;
    };
    GroupStack stack;
    stack.ethernet = {70, height(ethernetContentBottom, ethernetExpanded)};
    int lowest = stack.ethernet.top + stack.ethernet.height;
    if (secondContentBottom) {
        stack.second = GroupPlacement{lowest + 6, height(*secondContentBottom, secondExpanded)};
        lowest = stack.second->top + stack.second->height;
    }
    stack.buttonsTop = lowest + 13;
    stack.clientHeight = lowest + 54;
    return stack;
}

} // namespace mosaicor
