/*
 * Builds a CANopen EDS text from a project's PDO table and SDO server table. loadEdsContent reads
 * both XML files: a missing file adds nothing, and any other load failure returns its fault. It
 * collects each PDO's COB-ID and length and the allowed manufacturer objects, with their
 * sub-indices sorted. edsText writes the sections in a fixed order through TextLines: header,
 * object lists, fixed objects, PDO communication, mapping and data objects, then manufacturer
 * objects. writeEds joins the two steps and takes the time stamp from the clock only once loading
 * has succeeded.
 */
#include "core/descr/eds.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <pugixml.hpp>

#include "core/common/atomic_file.h"
#include "core/common/numbers.h"
#include "core/common/xml_file.h"
#include "core/descr/text_lines.h"
#include "core/tables/pdo_table.h"
#include "core/tables/sdo_tables.h"

namespace mosaicor {
namespace {

// Texts that differ between the CANopen converters.
struct EdsForm {
    // Written as FileName and returned by edsFileName, so both name the same file for a variant.
    std::string_view fileName;
    // Written both as Description and as ProductName.
    std::string_view description;
    std::string_view productNumber;
    std::string_view orderCode;
};

// Written as CreatedBy, ModifiedBy and VendorName.
constexpr std::string_view kVendor = "Zorvex";

// The forms are static, so the returned reference stays valid after the call.
const EdsForm& formOf(const Variant& variant) {
    static constexpr EdsForm kSnmpAgent{"CANopen_SNMP_Agent.eds", "Converter CANopen / SNMP Agent", "733", "GX-233"};
    static constexpr EdsForm k224{"PROFINET_CANopen.eds", "Converter PROFINET / CANopen", "724", "GX-224"};
    static constexpr EdsForm k208{"PROFINET_CANopen.eds", "Converter PROFINET / CANopen", "708", "GX-208"};
    if (variant.isSnmpAgent()) return kSnmpAgent;
    // Variant 24 keeps the form of 8 with its own product codes.
    return variant.code() == 24 ? k224 : k208;
}

// Names of the data entries of receive and transmit PDO k.
constexpr std::string_view kReceiveNames[kEdsMaxPdos] = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                                         "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                                         "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// Both arrays are indexed by the zero-based PDO number k, which readPdos keeps below kEdsMaxPdos;
// receive PDO 10 with length 2 names its entries "aa1" and "aa2".
constexpr std::string_view kTransmitNames[kEdsMaxPdos] = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                                          "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                                          "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// "%0*lX" pads with zeros to `digits` upper-case hex digits; with digits 0 there is no padding, so
// hex(10, 0) gives "A".
std::string hex(unsigned long value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}
std::string hex2(unsigned long value) { return hex(value, 2); }
std::string hex4(unsigned long value) { return hex(value, 4); }
std::string hex8(unsigned long value) { return hex(value, 8); }

// Each row becomes one PDO. A COB-ID that parseInt32 does not accept becomes 0, and a Dimension it
// does not accept becomes 8.
void readPdos(const pugi::xml_node& section, std::vector<EdsPdo>& pdos) {
    for (const pugi::xml_node row : section.children("row")) {
        // Rows past kEdsMaxPdos are dropped, which keeps k within the name arrays and within the
        // 30-object ranges 0x7000 + k and 0x7050 + k.
        if (pdos.size() == kEdsMaxPdos) break;
        EdsPdo pdo;
        pdo.cobId = static_cast<std::uint32_t>(parseInt32(row.attribute("COB-ID").value()).value_or(0));
        // A PDO carries 0 .. 8 bytes; a length the table check refuses is kept within them.
        pdo.length =
            std::clamp<std::int32_t>(parseInt32(row.attribute("Dimension").value()).value_or(8), 0, kPdoMaxDimension);
        pdos.push_back(pdo);
    }
}

// Rows whose index is not a manufacturer object the table allows (a communication or PDO
// data object) or whose sub-index is out of range would write a second section of an
// object already there, so they are left out.
bool sdoObjectAllowed(std::int32_t index, std::int32_t sub) {
    // The two ranges left out hold 30 objects each: the receive and transmit data objects written
    // at 0x7000 + k and 0x7050 + k. For example, 0x7005 is refused and 0x2000 with sub-index 3 is
    // allowed.
    const bool manufacturer = index >= 0x2000 && index <= 0x7FFF && !(index >= 0x7000 && index <= 0x701D) &&
                              !(index >= 0x7050 && index <= 0x706D);
    return manufacturer && sub >= 0 && sub <= 255;
}

// Objects are merged by index into `objects`, in the order of their first row, and that order
// becomes the order of the ManufacturerObjects list. The function is called once for the read
// section and once for the write section.
void readSdos(const pugi::xml_node& section, bool readOnly, std::vector<EdsObject>& objects) {
    int rows = 0;
    for (const pugi::xml_node row : section.children("row")) {
        // The row counter is incremented before any check, so refused rows count toward
        // kSdoServerRows too.
        if (rows++ == kSdoServerRows) break;
        const std::int32_t index = numericCell(row.attribute("Index").value());
        const std::int32_t sub = numericCell(row.attribute("SubIndex").value());
        if (!sdoObjectAllowed(index, sub)) continue;
        const auto object = std::find_if(objects.begin(), objects.end(), [&](const EdsObject& o) {
            return o.index == static_cast<std::uint16_t>(index);
        });
        // A new object is created here and always gets a sub-index below, since its sub-index list
        // starts empty.
        EdsObject& record =
            object != objects.end() ? *object : objects.emplace_back(EdsObject{static_cast<std::uint16_t>(index), {}});
        const auto subIndex = static_cast<std::uint8_t>(sub);
        // The same sub-index twice (read and write rows of one object) is one entry, which
        // devices may write when any of its rows says so.
        const auto same = std::find_if(record.subs.begin(), record.subs.end(),
                                       [&](const EdsSubIndex& s) { return s.sub == subIndex; });
        if (same != record.subs.end()) {
            same->readOnly = same->readOnly && readOnly;
            continue;
        }
        // Only the first row of a sub-index sets its size. manufacturerObjects writes NByte 1 as 8
        // bits, 2 as 16 bits and any other value as 32 bits.
        const std::int32_t nByte = numericCell(row.attribute("NByte").value());
        record.subs.push_back({subIndex, static_cast<std::uint8_t>(nByte), readOnly});
    }
}

// One section of key lines, then an empty line.
void section(TextLines& out, const std::string& name, std::initializer_list<std::string_view> lines) {
    out.line("[" + name + "]");
    for (const std::string_view line : lines) out.line(line);
    out.blank();
}

// Writes one variable (object type 0x07) without a trailing blank line; callers add it.
void variable(TextLines& out, const std::string& name, std::string_view parameter, std::string_view dataType,
              std::string_view access, const std::string& defaultValue, std::string_view pdoMapping = "0") {
    out.line("[" + name + "]");
    out.line("ParameterName=" + std::string(parameter));
    out.line("ObjectType=0x07");
    out.line("DataType=" + std::string(dataType));
    out.line("AccessType=" + std::string(access));
    // An empty default leaves the DefaultValue line out, as for the identity entries of 1018.
    if (!defaultValue.empty()) out.line("DefaultValue=" + defaultValue);
    out.line("PDOMapping=" + std::string(pdoMapping));
}

// The stamp is formatted once, so the creation and modification times are the same.
void header(TextLines& out, const Variant& variant, const EdsContent& content, const EdsStamp& stamp) {
    const EdsForm& form = formOf(variant);
    const std::string time = edsTime(stamp);
    const std::string date = edsDate(stamp);
    out.line("[FileInfo]");
    out.line("FileName=" + std::string(form.fileName));
    out.line("FileVersion=1");
    out.line("FileRevision=0");
    out.line("EDSVersion=4.0");
    out.line("Description=" + std::string(form.description));
    out.line("CreationTime=" + time);
    out.line("CreationDate=" + date);
    out.line("CreatedBy=" + std::string(kVendor));
    out.line("ModificationTime=" + time);
    out.line("ModificationDate=" + date);
    out.line("ModifiedBy=" + std::string(kVendor));
    out.blank();

    out.line("[DeviceInfo]");
    out.line("VendorName=" + std::string(kVendor));
    out.line("VendorNumber=0x00");
    out.line("ProductName=" + std::string(form.description));
    out.line("ProductNumber=" + std::string(form.productNumber));
    out.line("RevisionNumber=0x0");
    out.line("OrderCode=" + std::string(form.orderCode));
    for (const char* rate : {"10=1", "20=1", "50=1", "125=1", "250=1", "500=1", "800=0", "1000=1"})
        out.line("BaudRate_" + std::string(rate));
    for (const char* line : {"DynamicChannelsSupported=0", "GroupMessaging=0", "LSS_Supported=0", "Granularity=0",
                             "SimpleBootUpSlave=1", "SimpleBootUpMaster=0"})
        out.line(line);
    // The counts equal the numbers of PDO objects that edsText writes later.
    out.line("NrOfRXPDO=" + std::to_string(content.receive.size()));
    out.line("NrOfTXPDO=" + std::to_string(content.transmit.size()));
    out.blank();

    section(out, "Comments", {"Lines=0"});
    out.line("[DummyUsage]");
    for (int i = 1; i <= 7; ++i) out.line("Dummy000" + std::to_string(i) + "=0");
    out.blank();
    section(out, "MandatoryObjects", {"SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018"});
}

void objectLists(TextLines& out, const EdsContent& content) {
    const std::size_t r = content.receive.size();
    const std::size_t t = content.transmit.size();
    out.line("[OptionalObjects]");
    // Eight fixed indices, plus 0x1400, 0x1600 and 0x7000 for each receive PDO and 0x1800, 0x1A00
    // and 0x7050 for each transmit PDO: with 2 receive PDOs and 1 transmit PDO this gives 17.
    out.line("SupportedObjects=" + std::to_string(3 * r + 3 * t + 8));
    int number = 0;
    // The entry number runs on from 1 across the fixed list and all six ranges.
    const auto listed = [&](unsigned long index) { out.line(std::to_string(++number) + "=0x" + hex4(index)); };
    for (const unsigned long index : {0x1005ul, 0x1006ul, 0x1008ul, 0x1014ul, 0x1016ul, 0x1017ul, 0x1029ul, 0x1280ul})
        listed(index);
    for (const auto& [base, count] :
         {std::pair{0x1400ul, r}, {0x1600ul, r}, {0x1800ul, t}, {0x1A00ul, t}, {0x7000ul, r}, {0x7050ul, t}})
        for (std::size_t k = 0; k < count; ++k) listed(base + k);
    out.blank();

    out.line("[ManufacturerObjects]");
    out.line("SupportedObjects=" + std::to_string(content.objects.size()));
    for (std::size_t i = 0; i < content.objects.size(); ++i)
        out.line(std::to_string(i + 1) + "=0x" + hex4(content.objects[i].index));
    out.blank();
}

// Writes the mandatory objects 1000, 1001 and 1018 and the eight fixed optional ones listed in
// objectLists, with fixed defaults.
void fixedObjects(TextLines& out) {
    variable(out, "1000", "Device Type", "0x0007", "const", "0x000101A4");
    out.blank();
    variable(out, "1001", "Error Register", "0x0005", "ro", "0x00");
    out.blank();
    variable(out, "1005", "COB-ID SYNC", "0x0007", "rw", "0x80000080");
    out.blank();
    variable(out, "1006", "Communication Cycle Period", "0x0007", "rw", "0x00000000");
    out.blank();
    variable(out, "1008", "Manufacturer Device Name", "0x0009", "const", "s1");
    out.blank();
    // $NODEID is EDS syntax for the node ID of the device the file is applied to.
    variable(out, "1014", "COB-ID EMCY", "0x0007", "ro", "$NODEID+0x80");
    out.blank();
    section(out, "1016", {"SubNumber=3", "ParameterName=Heartbeat Consumer Entries", "ObjectType=0x08"});
    variable(out, "1016sub0", "Number of Entries", "0x0005", "ro", "0x02");
    out.blank();
    variable(out, "1016sub1", "Consumer Heartbeat Time 1", "0x0007", "rw", "0x00000000");
    out.blank();
    variable(out, "1016sub2", "Consumer Heartbeat Time 2", "0x0007", "rw", "0x00000000");
    out.blank();
    variable(out, "1017", "Producer Heartbeat Time", "0x0006", "rw", "0x000003E8");
    out.blank();
    section(out, "1018", {"SubNumber=5", "ParameterName=Identity Object", "ObjectType=0x09"});
    variable(out, "1018sub0", "number of entries", "0x0005", "ro", "0x4");
    out.blank();
    // The identity values are the device's own: the file gives them no default.
    variable(out, "1018sub1", "Vendor Id", "0x0007", "ro", "");
    out.blank();
    variable(out, "1018sub2", "Product Code", "0x0007", "ro", "");
    out.blank();
    variable(out, "1018sub3", "Revision number", "0x0007", "ro", "");
    out.blank();
    variable(out, "1018sub4", "Serial number", "0x0007", "ro", "");
    out.blank();
    section(out, "1029", {"SubNumber=2", "ParameterName=Error Behaviour", "ObjectType=0x08"});
    variable(out, "1029sub0", "Number of Entries", "0x0005", "ro", "1");
    out.blank();
    variable(out, "1029sub1", "Communication Error", "0x0005", "rw", "0x0");
    out.blank();
    section(out, "1280", {"SubNumber=4", "ParameterName=Client SDO Parameter 1", "ObjectType=0x09"});
    variable(out, "1280sub0", "Number of Entries", "0x0005", "ro", "0x03");
    out.blank();
    variable(out, "1280sub1", "COB-ID Client -> Server", "0x0007", "rw", "");
    out.blank();
    variable(out, "1280sub2", "COB-ID Server -> Client", "0x0007", "rw", "");
    out.blank();
    variable(out, "1280sub3", "Node ID of the SDO Server", "0x0005", "rw", "");
}

// One record per PDO at base + k. The COB-ID is written as eight hex digits, so 0x181 becomes
// "0x00000181"; the transmission type 0xFE and the inhibit time 0 are the same for every PDO.
void communicationObjects(TextLines& out, const std::vector<EdsPdo>& pdos, unsigned long base, std::string_view name) {
    for (std::size_t k = 0; k < pdos.size(); ++k) {
        const std::string index = hex4(base + k);
        section(out, index,
                {"SubNumber=4", "ParameterName=" + std::string(name) + std::to_string(k + 1), "ObjectType=0x09"});
        variable(out, index + "sub0", "Number of Entries", "0x0005", "ro", "0x03");
        out.blank();
        variable(out, index + "sub1", "COB-ID", "0x0007", "rw", "0x" + hex8(pdos[k].cobId));
        out.blank();
        variable(out, index + "sub2", "Transmission Type", "0x0005", "rw", "0xFE");
        out.blank();
        variable(out, index + "sub3", "Inhibit Time", "0x0006", "rw", "0x0");
        out.blank();
    }
}

// Mapping objects: entry j of PDO k maps data byte j of object dataBase + k, 8 bits.
void mappingObjects(TextLines& out, const std::vector<EdsPdo>& pdos, unsigned long base, unsigned long dataBase,
                    bool transmit) {
    // For receive PDO k = 1 with length 2, this writes section 1601 with SubNumber=3 and sub0
    // "0x02", and mapping entries "0x70010108" and "0x70010208": data object 7001, sub-index 01 or
    // 02, 8 bits.
    for (std::size_t k = 0; k < pdos.size(); ++k) {
        const std::string index = hex4(base + k);
        const auto length = static_cast<unsigned long>(pdos[k].length);
        // Only the transmit mapping objects carry their number in the name.
        const std::string name =
            transmit ? "Transmit PDO Mapping Parameter " + std::to_string(k + 1) : "Receive PDO Mapping Parameter";
        section(out, index, {"SubNumber=" + std::to_string(length + 1), "ParameterName=" + name, "ObjectType=0x09"});
        variable(out, index + "sub0", "Number of Entries", "0x0005", "ro", "0x" + hex2(length));
        out.blank();
        for (unsigned long j = 1; j <= length; ++j) {
            // Sub-index names use unpadded hex, as in "1601sub1".
            variable(out, index + "sub" + hex(j, 0), "Mapping Entry " + std::to_string(j), "0x0007", "ro",
                     "0x" + hex4(dataBase + k) + hex2(j) + "08");
            out.blank();
        }
    }
}

// Writes each PDO's data object as a record of `length` unsigned 8-bit entries that may be mapped.
// Receive entries are "rww" and transmit entries "rwr"; sub0 is ro for receive PDOs and rw for
// transmit PDOs.
void dataObjects(TextLines& out, const std::vector<EdsPdo>& pdos, unsigned long base, bool transmit) {
    for (std::size_t k = 0; k < pdos.size(); ++k) {
        const std::string index = hex4(base + k);
        const auto length = static_cast<unsigned long>(pdos[k].length);
        section(out, index,
                {"SubNumber=" + std::to_string(length + 1),
                 "ParameterName=" + std::string(transmit ? "TPDO" : "RPDO") + std::to_string(k + 1),
                 "ObjectType=0x08"});
        variable(out, index + "sub0", "Number of Entries", "0x0005", transmit ? "rw" : "ro", "0x" + hex2(length));
        out.blank();
        // Indexed by k, which readPdos keeps below kEdsMaxPdos.
        const std::string_view prefix = transmit ? kTransmitNames[k] : kReceiveNames[k];
        for (unsigned long j = 1; j <= length; ++j) {
            variable(out, index + "sub" + hex(j, 0), std::string(prefix) + std::to_string(j), "0x0005",
                     transmit ? "rwr" : "rww", "0x00", "1");
            out.blank();
        }
    }
}

// The sub-indices arrive sorted by loadEdsContent, so front() is the smallest and back() the
// largest. When sub-index 0 is not given, one is added that holds the largest sub-index and is
// counted in SubNumber: subs {1, 3} give SubNumber=3 and a sub0 of 0x03.
void manufacturerObjects(TextLines& out, const std::vector<EdsObject>& objects) {
    for (const EdsObject& object : objects) {
        if (object.subs.empty()) continue;
        const std::string index = hex4(object.index);
        const bool ownSub0 = object.subs.front().sub == 0;
        const std::size_t count = object.subs.size() + (ownSub0 ? 0 : 1);
        section(out, index, {"SubNumber=" + std::to_string(count), "ParameterName=App Vars", "ObjectType=0x9"});
        if (!ownSub0)
            section(out, index + "sub0",
                    {"ParameterName=Largest Sub-Index supported", "ObjectType=0x7", "DataType=0x0005", "AccessType=ro",
                     "DefaultValue=0x" + hex2(object.subs.back().sub), "PDOMapping=0"});
        for (const EdsSubIndex& sub : object.subs) {
            // An unpadded hex sub-index, so sub-index 16 is written "sub10".
            out.line("[" + index + "sub" + hex(sub.sub, 0) + "]");
            out.line("ParameterName=Application Variable");
            out.line("ObjectType=0x7");
            // The size in bytes picks the type: 1 is 8-bit unsigned, 2 is 16-bit, and any other
            // value, 0 included, is 32-bit.
            if (sub.quantity == 1) {
                for (const char* line : {"DataType=0x0005", "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00"})
                    out.line(line);
            } else if (sub.quantity == 2) {
                for (const char* line :
                     {"DataType=0x0006", "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000"})
                    out.line(line);
            } else {
                for (const char* line :
                     {"DataType=0x0007", "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF", "DefaultValue=0x00000000"})
                    out.line(line);
            }
            out.line(sub.readOnly ? "AccessType=ro" : "AccessType=rw");
            out.line("PDOMapping=0");
            out.blank();
        }
    }
}

} // namespace

// localtime_r counts years from 1900 and months from 0, hence the +1900 and +1.
EdsStamp localEdsStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

// Written month first, as MM-DD-YYYY, each field padded with zeros.
std::string edsDate(const EdsStamp& stamp) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", stamp.month, stamp.day, stamp.year);
    return text;
}

// Traced through the branches: 12:00 is "12:00AM", 12:30 is "00:30PM", 15:05 is "03:05PM", and
// 00:15 is "00:15AM".
std::string edsTime(const EdsStamp& stamp) {
    // 12 o'clock sharp is written as the morning's last minute; after it the hour restarts at 00.
    int hour = stamp.hour;
    const char* half = "AM";
    if (hour == 12 && stamp.minute != 0) {
        hour = 0;
        half = "PM";
    } else if (hour > 12) {
        hour -= 12;
        half = "PM";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d%s", hour, stamp.minute, half);
    return text;
}

// The PDO file is loaded first; a fault there returns before the SDO file is opened. A missing
// file leaves its part of the content empty and is not a fault.
EdsContentRead loadEdsContent(const std::filesystem::path& pdoFile, const std::filesystem::path& sdoServerFile) {
    EdsContentRead read;
    pugi::xml_document pdos;
    const XmlLoad pdoLoad = loadXmlFile(pdoFile, pdos);
    if (!pdoLoad.ok() && !pdoLoad.missing()) {
        read.fault = *pdoLoad.fault;
        return read;
    }
    if (pdoLoad.ok()) {
        const pugi::xml_node root = pdos.document_element();
        // A section the document lacks gives a null node, whose row loop finds nothing.
        readPdos(root.child(kPdoReceiveSection), read.content.receive);
        readPdos(root.child(kPdoTransmitSection), read.content.transmit);
    }

    pugi::xml_document sdos;
    const XmlLoad sdoLoad = loadXmlFile(sdoServerFile, sdos);
    if (!sdoLoad.ok() && !sdoLoad.missing()) {
        read.fault = *sdoLoad.fault;
        return read;
    }
    if (sdoLoad.ok()) {
        const pugi::xml_node root = sdos.document_element();
        // The read section is read first as read-only; a sub-index that the write section also
        // holds then becomes writable.
        readSdos(root.child(kSdoReadSection), true, read.content.objects);
        readSdos(root.child(kSdoWriteSection), false, read.content.objects);
    }
    // Sorting by sub-index is what lets manufacturerObjects take the smallest from front() and the
    // largest from back().
    for (EdsObject& object : read.content.objects)
        std::stable_sort(object.subs.begin(), object.subs.end(),
                         [](const EdsSubIndex& a, const EdsSubIndex& b) { return a.sub < b.sub; });
    return read;
}

// The sections follow the order of the lists written by objectLists: fixed objects, then 0x14xx,
// 0x16xx, 0x18xx, 0x1Axx, the data objects, and the manufacturer objects last.
std::string edsText(const Variant& variant, const EdsContent& content, const EdsStamp& stamp) {
    TextLines out;
    header(out, variant, content, stamp);
    objectLists(out, content);
    fixedObjects(out);
    communicationObjects(out, content.receive, 0x1400, "Receive PDO Communication Parameter ");
    mappingObjects(out, content.receive, 0x1600, 0x7000, false);
    communicationObjects(out, content.transmit, 0x1800, "Transmit PDO Communication Parameter ");
    mappingObjects(out, content.transmit, 0x1A00, 0x7050, true);
    dataObjects(out, content.receive, 0x7000, false);
    dataObjects(out, content.transmit, 0x7050, true);
    manufacturerObjects(out, content.objects);
    out.blank();
    return out.take();
}

std::string_view edsFileName(const Variant& variant) { return formOf(variant).fileName; }

// ".eds" is added only when the chosen name has no extension: "out" becomes "out.eds" and
// "out.txt" stays as it is.
std::filesystem::path edsTarget(const std::filesystem::path& chosen) {
    if (chosen.has_extension()) return chosen;
    return chosen.string() + ".eds";
}

// Nothing is written when loading fails. The clock is called only after both files have loaded,
// and a failed save returns its fault.
std::optional<Fault> writeEds(const Variant& variant, const std::filesystem::path& pdoFile,
                              const std::filesystem::path& sdoServerFile, const std::filesystem::path& target,
                              const EdsClock& clock) {
    const EdsContentRead read = loadEdsContent(pdoFile, sdoServerFile);
    if (read.fault) return read.fault;
    const SaveResult saved = writeFileAtomically(target, edsText(variant, read.content, clock()));
    if (!saved) return *saved.fault;
    return std::nullopt;
}

} // namespace mosaicor
