/*
 * Checks how arrangeParGen turns a variant and its parameter choices into what the
 * general-parameters form shows, and how stackGroups places that form's group boxes. Most tests
 * start from newParGen's defaults for a variant code, change a few choices and compare the
 * resulting ParGenArrangement field by field. Table-driven tests use SCOPED_TRACE so that a
 * failure names its case. The SNMP tests follow a cascade in which each choice opens the next
 * fields, and the last test pins the pixel arithmetic for an Ethernet box that is open, collapsed
 * or alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/params/pargen_layout.h"

namespace mosaicor {
namespace {

// Every code passed here must be one that Variant::fromCode recognises, because its result is
// dereferenced without a check.
Variant variant(int code) { return *Variant::fromCode(code); }

// Arranges a variant's untouched defaults, the baseline that most cases compare against.
ParGenArrangement arrangeNew(int code) { return arrangeParGen(variant(code), newParGen(variant(code))); }

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ParGenLayout, ModbusMasterVariant25) {
    // Variant 25 puts the Modbus master group second, with an editable port and the bytes,
    // diagnostic and poll fields all on.
    const ParGenArrangement a = arrangeNew(25);
    EXPECT_EQ(a.ethernetTitleEntry, 88);
    EXPECT_EQ(a.port, PortField::Editable);
    EXPECT_EQ(a.portLabelEntry, 151);
    EXPECT_EQ(a.stationLabelEntry, 93);
    EXPECT_EQ(a.stationNameLimit, 31);
    EXPECT_TRUE(a.bytesIn && a.bytesOut && a.diagnostic && a.polls);
    EXPECT_EQ(a.pollsLabelEntry, 957);
    EXPECT_FALSE(a.canMessages || a.contactAndLocation || a.mapType || a.snmp.version || a.autoCalcBytes);
    EXPECT_EQ(a.second, ParGroup::ModbusMaster);
    for (const char* shown : {"MODBUS_MASTER_STOPBITS", "MODBUS_MASTER_ENABLE_MODE", "MODBUS_MASTER_ENABLE_POLL"})
        EXPECT_TRUE(contains(a.secondGroupElements, shown)) << shown;
    // MODBUS_MASTER_NB_IN must be absent from the list, while the three elements above must be in
    // it.
    EXPECT_FALSE(contains(a.secondGroupElements, "MODBUS_MASTER_NB_IN"));
}

TEST(ParGenLayout, EthernetBoxPerVariant) {
    struct Case {
        int code;
        PortField port;
        int portLabel;
        int title;
        int stationLimit;
        bool bytesIn;
        bool bytesOut;
        std::optional<ParGroup> second;
    };
    // Each row fixes one variant's port state and label entry, Ethernet title entry, station name
    // limit, byte flags and following group; 2004 has no second group at all.
    const Case cases[] = {
        {0, PortField::Editable, 151, 88, 31, true, true, ParGroup::Can},
        {9, PortField::Disabled, 92, 88, 31, true, true, ParGroup::Serial},
        {10, PortField::Disabled, 92, 88, 31, false, true, ParGroup::MBus},
        {15, PortField::Editable, 151, 863, 15, false, false, ParGroup::Can},
        {18, PortField::Hidden, 92, 863, 15, false, false, ParGroup::ModbusMaster},
        {20, PortField::Disabled, 92, 88, 31, true, true, ParGroup::Snmp},
        {23, PortField::Hidden, 92, 863, 31, false, false, ParGroup::ProfibusSlave},
        {35, PortField::Hidden, 92, 863, 15, false, false, ParGroup::EtherNetIp},
        {2004, PortField::Hidden, 92, 88, 31, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ParGenArrangement a = arrangeNew(c.code);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.portLabelEntry, c.portLabel);
        EXPECT_EQ(a.ethernetTitleEntry, c.title);
        EXPECT_EQ(a.stationNameLimit, c.stationLimit);
        EXPECT_EQ(a.bytesIn, c.bytesIn);
        EXPECT_EQ(a.bytesOut, c.bytesOut);
        EXPECT_EQ(a.second, c.second);
    }
    EXPECT_EQ(arrangeNew(0).pollsLabelEntry, 1838);
    EXPECT_TRUE(arrangeNew(0).canMessages);
    EXPECT_TRUE(arrangeNew(10).autoCalcBytes && arrangeNew(10).workingMode);
    EXPECT_TRUE(arrangeNew(21).auxIntDim && arrangeNew(21).snmpMap);
    EXPECT_FALSE(arrangeNew(15).auxIntDim);
    EXPECT_TRUE(arrangeNew(8).canOpenCmd);
    const ParGenArrangement oem = arrangeNew(2004);
    // size() converts to bool here, so this also requires 2004's second-group element list to be
    // empty.
    EXPECT_FALSE(oem.diagnostic || oem.polls || oem.secondGroupElements.size());
}

TEST(ParGenLayout, MapTypeOpensTheSnmpVersion) {
    const Variant v = variant(18);
    ParGen choices = newParGen(v);
    // With map type 0 only the map-type choice shows; switching it to 1 opens the SNMP version and
    // the user and level fields.
    choices.snmpMapType = 0;
    const ParGenArrangement fixedMap = arrangeParGen(v, choices);
    EXPECT_TRUE(fixedMap.mapType);
    EXPECT_FALSE(fixedMap.snmp.version || fixedMap.snmp.userAndLevel);
    choices.snmpMapType = 1;
    const ParGenArrangement dynamicMap = arrangeParGen(v, choices);
    EXPECT_TRUE(dynamicMap.snmp.version && dynamicMap.snmp.userAndLevel);
    // 30 has its map fixed to the dynamic one and no list to show.
    const ParGenArrangement fixedDynamic = arrangeNew(30);
    EXPECT_FALSE(fixedDynamic.mapType);
    EXPECT_TRUE(fixedDynamic.snmp.version);
    EXPECT_FALSE(arrangeNew(23).snmp.version);
}

TEST(ParGenLayout, SnmpV3CascadeAndPrivacyLimits) {
    struct Case {
        int code;
        int version;
        int level;
        int privacyMode;
        bool hex;
        SnmpV3Shown shown;
    };
    // Reading the rows for 34: version index 1 shows only the version, 2 adds user and level,
    // level 1 adds authority, level 2 adds privacy, and privacy mode 1 adds the hex box. The
    // privacy limit is 15 unless hex is ticked under mode 1, when it becomes 30. Variant 21
    // follows 34, variant 30 uses 16 and 32, and 16 stays at 16 under mode 0.
    const Case cases[] = {
        {34, 1, 2, 1, true, {true, false, false, false, false, 15}},
        {34, 2, 0, 1, true, {true, true, false, false, false, 15}},
        {34, 2, 1, 1, true, {true, true, true, false, false, 15}},
        {34, 2, 2, 0, true, {true, true, true, true, false, 15}},
        {34, 2, 2, 1, false, {true, true, true, true, true, 15}},
        {34, 2, 2, 1, true, {true, true, true, true, true, 30}},
        {21, 2, 2, 1, true, {true, true, true, true, true, 30}},
        {30, 2, 2, 1, true, {true, true, true, true, true, 32}},
        {30, 2, 2, 1, false, {true, true, true, true, true, 16}},
        {16, 2, 2, 0, true, {true, true, true, true, false, 16}},
    };
    for (const Case& c : cases) {
        // The trace prints version + 1, so index 2 reads as version 3 in failure output.
        SCOPED_TRACE(std::to_string(c.code) + " version " + std::to_string(c.version + 1) + " level " +
                     std::to_string(c.level) + " mode " + std::to_string(c.privacyMode));
        const Variant v = variant(c.code);
        ParGen choices = newParGen(v);
        // Map type 1 is set for every variant, so that the map choice seen in the test above does
        // not hold the version field back.
        choices.snmpMapType = 1;
        choices.snmp.version = c.version;
        choices.snmp.securityLevel = c.level;
        choices.snmp.privacyMode = c.privacyMode;
        choices.snmp.privacyHex = c.hex;
        const SnmpV3Shown s = arrangeParGen(v, choices).snmp;
        EXPECT_EQ(s.version, c.shown.version);
        EXPECT_EQ(s.userAndLevel, c.shown.userAndLevel);
        EXPECT_EQ(s.authority, c.shown.authority);
        EXPECT_EQ(s.privacy, c.shown.privacy);
        EXPECT_EQ(s.hex, c.shown.hex);
        EXPECT_EQ(s.privacyLimit, c.shown.privacyLimit);
    }
}

TEST(ParGenLayout, Variant20KeepsItsSnmpFieldsInTheirGroupWithoutHex) {
    const Variant v = variant(20);
    ParGen choices = newParGen(v);
    choices.snmp.securityLevel = 2;
    choices.snmp.privacyMode = 1;
    choices.snmp.privacyHex = true;
    // Variant 20 has no v3 cascade. Its privacy field sits in snmpGroup, gets no hex box even with
    // hex ticked under mode 1, and keeps the limit at 16.
    const ParGenArrangement a = arrangeParGen(v, choices);
    EXPECT_FALSE(a.snmp.version);
    EXPECT_TRUE(a.snmpGroup.privacy);
    EXPECT_FALSE(a.snmpGroup.hex);
    EXPECT_EQ(a.snmpGroup.privacyLimit, 16);
    EXPECT_TRUE(contains(a.secondGroupElements, "SNMP_Name_of_Station"));
    EXPECT_TRUE(contains(a.secondGroupElements, "SNMP_VER3_PRIVACY"));
}

TEST(ParGenLayout, CollapsingTheEthernetBoxMovesTheSecondGroupUp) {
    // Each open box is 15 taller than the content height given. With 300 and 200, the Ethernet box
    // is 315 tall at top 70 and the second box starts 6 below it at 391, 215 tall. The buttons sit
    // 13 below its bottom at 619, and the client height is 54 past that bottom, 660.
    const GroupStack open = stackGroups(300, true, 200, true);
    EXPECT_EQ(open.ethernet.top, 70);
    EXPECT_EQ(open.ethernet.height, 315);
    ASSERT_TRUE(open.second);
    EXPECT_EQ(open.second->top, 70 + 315 + 6);
    EXPECT_EQ(open.second->height, 215);
    EXPECT_EQ(open.buttonsTop, 391 + 215 + 13);
    EXPECT_EQ(open.clientHeight, 391 + 215 + 54);
    EXPECT_EQ(open.clientWidth, 312);

    // Collapsed, the Ethernet box is 26 tall whatever its content, so the second box and the
    // client height both move up by the 289 it lost.
    const GroupStack collapsed = stackGroups(300, false, 200, true);
    EXPECT_EQ(collapsed.ethernet.height, 26);
    EXPECT_EQ(collapsed.second->top, 70 + 26 + 6);
    EXPECT_EQ(collapsed.clientHeight, open.clientHeight - (315 - 26));

    // With no second group, the height follows from the Ethernet box alone: 70 + 135 + 54 = 259.
    const GroupStack alone = stackGroups(120, true, std::nullopt, true); // 2004
    EXPECT_FALSE(alone.second);
    EXPECT_EQ(alone.clientHeight, 70 + 135 + 54);
}

} // namespace
} // namespace mosaicor
