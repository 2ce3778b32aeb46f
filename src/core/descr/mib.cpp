/*
 * Builds the SNMP MIB module for the converter and saves it. loadMibObjects reads the enabled rows
 * of the SNMP trap table file into a read list and a write list. mibText turns those lists into
 * the module: a fixed header, two data nodes of eight blocks with one row object per list entry,
 * then one notification per read object. writeMib chains the two and saves the text through
 * writeFileAtomically. Object numbers come from list position, so the file order that readRows
 * keeps decides each object's OID.
 */
#include "core/descr/mib.h"

#include <pugixml.hpp>

#include "core/common/atomic_file.h"
#include "core/common/text.h"
#include "core/common/xml_file.h"
#include "core/descr/text_lines.h"
#include "core/tables/snmp_trap_table.h"

namespace mosaicor {
namespace {

// The module-identity clauses naming the maker.
constexpr std::string_view kOrganization = "www.zorvex.example";
// The four contact constants make one quoted CONTACT-INFO string: the first postal line opens the
// quote and the email line closes it.
constexpr std::string_view kPostalLine1 = "Zorvex, Example Street 1";
constexpr std::string_view kPostalLine2 = "00000 Exampletown";
constexpr std::string_view kCountry = "Exampleland";
constexpr std::string_view kEmail = "support@zorvex.example";

// The module header up to the first row object. NOTIFICATION-TYPE is imported with the other
// SMIv2 macros: the traps below are defined with it, and MIB compilers refuse a module
// that uses a macro it does not import.
void fixedHead(TextLines& out) {
    // Each entry goes out as it stands with CR LF added by TextLines, so the empty entry becomes
    // the blank line between the IMPORTS clause and the identity.
    for (std::string_view line :
         {"GATEWAY DEFINITIONS ::= BEGIN", "IMPORTS", "       MODULE-IDENTITY,OBJECT-TYPE,NOTIFICATION-TYPE",
          "         FROM SNMPv2-SMI", "         DisplayString, TimeStamp", "         FROM SNMPv2-TC",
          "         enterprises", "         FROM RFC1155-SMI;", "", "identity MODULE-IDENTITY",
          "    LAST-UPDATED \"201701310000Z\""})
        out.line(line);
    // ORGANIZATION takes a quoted string, so the maker text is wrapped in escaped quotes here.
    out.line("    ORGANIZATION \"" + std::string(kOrganization) + "\"");
    out.line("    CONTACT-INFO");
    out.line("\t \"" + std::string(kPostalLine1));
    out.line("    " + std::string(kPostalLine2));
    out.line("    " + std::string(kCountry));
    out.line("    email:    " + std::string(kEmail) + "\"");
    // After the revisions comes the OID tree: data sits under application, which sits under
    // gateway. hellostring, countin and countout take data arcs 1 to 3, so the two buffers that
    // blocks adds use arcs 4 and 5.
    for (std::string_view line :
         {"    DESCRIPTION", "\t\"MIB objects for agent module \"", "    REVISION     \"201701310000Z\"",
          "    DESCRIPTION", "\t\"Corrected notification \"", "    REVISION     \"200202060000Z\"", "    DESCRIPTION",
          "\t\"First draft\"", "    ::= { zorvex 2 }", "zorvex          OBJECT IDENTIFIER ::= { enterprises 57820 }",
          "gateway OBJECT IDENTIFIER::= { zorvex 1 }", "application OBJECT IDENTIFIER::= { gateway 1 }",
          "data OBJECT IDENTIFIER::= { application 1 }",
          "hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { "
          "data 1}",
          "countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  DESCRIPTION \"\" ::= { "
          "data 2}",
          "countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  DESCRIPTION \"\" ::= { "
          "data 3}"})
        out.line(line);
}

// The eight fixed data blocks of one direction and the node of its row objects.
void blocks(TextLines& out, std::string_view buffer, int dataArc, std::string_view access) {
    // Writes a node under data at dataArc, then block objects at arcs 1 to 8, then a "<buffer>val"
    // node at arc 9 that rowObjects hangs the rows under. For bufferin at arc 4 this gives
    // "bufferin ... { data 4 }", bufferinblk1 to bufferinblk8, then bufferinval at { bufferin 9 }.
    const std::string name(buffer);
    out.line(name + " OBJECT IDENTIFIER::= { data " + std::to_string(dataArc) + " }");
    for (int k = 1; k <= 8; ++k) {
        const std::string n = std::to_string(k);
        out.line(name + "blk" + n + " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS " + std::string(access) +
                 " STATUS current DESCRIPTION \"data block n." + n + "\" ::= { " + name + " " + n + " }");
    }
    out.line(" " + name + "val OBJECT IDENTIFIER::= { " + name + " 9 }");
}

// Rows whose Type is Int become INTEGER; every other row, typed or not, becomes an OCTET STRING.
std::string syntax(const MibObject& object) { return object.isInt ? "INTEGER" : "OCTET STRING"; }

void rowObjects(TextLines& out, const std::vector<MibObject>& objects, std::string_view buffer,
                std::string_view access) {
    // Each object takes arc i+1 under "<buffer>val". A row with no description is named from the
    // parent and its number: the third read row, if unnamed, becomes bufferinval3 at { bufferinval
    // 3 }.
    const std::string parent = std::string(buffer) + "val";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const MibObject& object = objects[i];
        const std::string number = std::to_string(i + 1);
        const std::string name = object.description.empty() ? parent + number : object.description;
        out.line(name + " OBJECT-TYPE SYNTAX " + syntax(object) + " MAX-ACCESS " + std::string(access) +
                 " STATUS current DESCRIPTION \"" + object.description + "\" ::= { " + parent + " " + number + " }");
    }
}

// One section's enabled rows, at most kMibMaxObjects of them.
void readRows(const pugi::xml_node& root, const char* section, std::vector<MibObject>& objects) {
    // The cap is checked before the Enable test, so once the list holds kMibMaxObjects rows no
    // later row is looked at. Disabled rows never count toward the cap.
    for (const pugi::xml_node row : root.child(section).children("row")) {
        if (objects.size() == kMibMaxObjects) return;
        const pugi::xml_attribute enable = row.attribute("Enable");
        if (!enable || upperCase(enable.value()) != "Y") continue;
        // An absent Description reads as an empty string here, which rowObjects replaces with a
        // generated name. Type is upper-cased first, so "int" and "Int" both give an integer
        // object.
        objects.push_back({row.attribute("Description").value(), upperCase(row.attribute("Type").value()) == "INT"});
    }
}

} // namespace

// A missing file is not a fault: both lists stay empty and fault stays unset. A file that exists
// but does not load returns its fault with empty lists.
MibObjectRead loadMibObjects(const Variant& variant, const std::filesystem::path& snmpTrap) {
    MibObjectRead read;
    pugi::xml_document document;
    const XmlLoad load = loadXmlFile(snmpTrap, document);
    if (load.missing()) return read;
    if (!load.ok()) {
        read.fault = *load.fault;
        return read;
    }
    const pugi::xml_node root = document.document_element();
    readRows(root, kSnmpReadSection, read.objects.read);
    // The table of a variant whose agent takes no writes never reads its write section.
    if (snmpTrapTableSpec(variant).grids[kSnmpWriteGrid].rowsInFile)
        readRows(root, kSnmpWriteSection, read.objects.write);
    return read;
}

// The section order is fixed: header, bufferin with the read rows, bufferout with the write rows,
// then the traps node at application arc 2.
std::string mibText(const MibObjects& objects) {
    TextLines out;
    fixedHead(out);
    blocks(out, "bufferin", 4, "read-only");
    rowObjects(out, objects.read, "bufferin", "read-only");
    blocks(out, "bufferout", 5, "read-write");
    rowObjects(out, objects.write, "bufferout", "read-write");
    out.line("traps OBJECT IDENTIFIER::= { application 2 }");
    out.line(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // A notification has neither SYNTAX nor MAX-ACCESS: the macro has no such clauses, and
    // strict MIB compilers stop at them.
    for (std::size_t i = 0; i < objects.read.size(); ++i) {
        // Each read object also gets a notification with the same number as its row, so a read
        // list of two gives trapval1 and trapval2 under trapsval. Write objects get none.
        const std::string number = std::to_string(i + 1);
        out.line("trapval" + number + " NOTIFICATION-TYPE STATUS current DESCRIPTION \"" + objects.read[i].description +
                 "\" ::= { trapsval " + number + " }");
    }
    out.line("END");
    return out.take();
}

// has_extension looks only at the final path component: "out" becomes "out.mib" and "out.txt"
// stays as it is.
std::filesystem::path mibTarget(const std::filesystem::path& chosen) {
    if (chosen.has_extension()) return chosen;
    return chosen.string() + ".mib";
}

std::optional<Fault> writeMib(const Variant& variant, const std::filesystem::path& snmpTrap,
                              const std::filesystem::path& target) {
    MibObjectRead read = loadMibObjects(variant, snmpTrap);
    if (read.fault) return read.fault;
    // A load fault returns before anything is written, so an existing target is left alone. The
    // full text is built before writeFileAtomically is called.
    const SaveResult saved = writeFileAtomically(target, mibText(read.objects));
    if (!saved) return *saved.fault;
    return std::nullopt;
}

} // namespace mosaicor
