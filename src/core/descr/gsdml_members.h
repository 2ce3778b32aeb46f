#pragma once

#include <string_view>

#include "core/variant/variant.h"

namespace mosaicor {

// The shapes of the GSDML template. R is the reference; R0 and S0 are R and S with
// subslot 1 at number 0, no NumberOfAR and module ident 0x00000001.
enum class GsdmlForm { R, R0, S, S0 };

enum class StationRule {
    Fixed,           // "SERIAL" for both attributes; the station name is not read
    Read,            // PROFINET_NAME_STA; "SERIAL" when blank
    ReadMBus,        // PROFINET_NAME_STA; "devicefl" when blank
    ReadModbusSlave, // PROFINET_NAME_STA; "gx-205" only when exactly empty
};

enum class LengthRule {
    ParGen,   // two ParGen.xml elements with the member's default
    MBus,     // PROFINET_NB_OUT, where 0 and a missing file give 1; output always 4
    J1939,    // sums over the J1939 frame files
    Nmea2000, // sums over the NMEA 2000 frame files
    Dmx,      // DMX_TYPE picks the direction
};

// The member-specific rows of the text table.
struct GsdmlWords {
    std::string_view nameDap; // IDT_NAME_DAP1
    std::string_view infoDap; // IDT_INFO_DAP1
    std::string_view infoM1;  // IDT_INFO_M1
    std::string_view fap;     // "FAP for " + it, "Description of FAP for " + it
    std::string_view namePb;  // IDT_NAME_M_PB1
    std::string_view master;  // "Description of " + it, "Module of a " + it
    std::string_view module;  // "Description of module of a ", "Digital input ", "Digital input bit " + it
};

// One variant's generator: the values it writes and where its inputs come from.
struct GsdmlMember {
    int code;
    std::string_view deviceId;
    std::string_view productFamily;
    std::string_view orderNumber;
    StationRule station;
    LengthRule lengths;
    std::string_view inputElement; // ParGen and MBus rules
    std::string_view outputElement;
    int defaultLength;
    GsdmlForm form;
    bool byteOrderMark;
    bool utf8Declaration;
    bool ioLimits250;
    bool splitAt1024;
    const GsdmlWords* words;
};

// The variant's generator, or null for a variant that has none.
const GsdmlMember* gsdmlMember(Variant variant);

} // namespace mosaicor
