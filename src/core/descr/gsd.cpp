/*
 * Renders the PROFIBUS GSD text for a variant and saves it. readGsdLengths takes the two DP sizes
 * from ParGen.xml and refuses sizes out of range or both zero. gsdText then writes, in fixed
 * order, a boxed header, the parameter text lists, the keyword sections whose module and length
 * keys come from those sizes, the module list, and a slot list with one slot per module. TextLines
 * collects every line, and writeGsd hands the finished text to the atomic save. The form chosen
 * from the variant only swaps the title, the function text and the ident number.
 */
#include "core/descr/gsd.h"

#include <algorithm>
#include <cstdio>

#include "core/common/atomic_file.h"
#include "core/common/text.h"
#include "core/descr/text_lines.h"
#include "core/params/pargen.h"

namespace mosaicor {
namespace {

// Bytes per module: each size is cut into modules of this many bytes, which sets Max_Module, the
// module lines and the slot count.
constexpr std::int64_t kModuleBytes = 64;
// Every box line is 85 characters wide: two leading characters, this content width, then one
// closing star. The ruled lines of the header are built to the same width.
constexpr std::size_t kBoxContent = 82; // between ";*" and the closing "*"

// Texts that differ between the two PROFIBUS slaves.
struct GsdForm {
    std::string_view titleLine;
    std::string_view function;
    std::string_view identNumber;
};

constexpr GsdForm kProfinetSlave{
    ";********************* PROFINET / PROFIBUS Slave - Converter ************************",
    "PROFINET / PROFIBUS Slave - Converter", "0xC3A9"};
// The PROFIBUS slave whose other side is an SNMP agent.
constexpr GsdForm kSnmpAgentSlave{
    ";******************** PROFIBUS Slave / SNMP Agent - Converter ***********************",
    "PROFIBUS Slave / SNMP Agent - Converter", "0xC3A5"};

// Chooses the slave form from the variant alone; every variant that is not an SNMP agent gets the
// PROFINET form.
const GsdForm& formOf(const Variant& variant) { return variant.isSnmpAgent() ? kSnmpAgentSlave : kProfinetSlave; }

// The maker's identification in the header box, name first.
constexpr std::string_view kVendor = "Zorvex";
constexpr std::string_view kAddress[] = {
    "Example Street 1",       "00000 Exampletown",      "Example Province - Exampleland",
    "Tel. : +00 000 0000000", "FAX. : +00 000 0000001", "eMail: support@zorvex.example"};

// Cuts content longer than kBoxContent and pads shorter content with spaces, so every box line is
// 85 characters; e.g. a 20-character content gets 62 spaces before the closing star.
std::string boxLine(std::string_view content) {
    std::string line = ";*";
    line += content.substr(0, kBoxContent);
    line.append(kBoxContent - std::min(content.size(), kBoxContent), ' ');
    line += '*';
    return line;
}

// A ruler n+1 characters wide: the semicolon plus n equal signs.
std::string ruler(std::size_t n) { return ";" + std::string(n, '='); }

// Pads with equal signs to the same n+1 width as ruler(n), so the three lines of a section line
// up; e.g. "User-Prm-Data" at n=78 gives 20 characters before padding and 59 signs after. A title
// too long for the width is not cut.
std::string titledRuler(std::string_view title, std::size_t n) {
    std::string line = ";==== ";
    line += title;
    line += ' ';
    if (line.size() < n + 1) line.append(n + 1 - line.size(), '=');
    return line;
}

// A titled ruler between two plain ones, then an empty line.
void section(TextLines& out, std::string_view title, std::size_t n) {
    out.line(ruler(n));
    out.line(titledRuler(title, n));
    out.line(ruler(n));
    out.blank();
}

// Gives at least two uppercase hex digits; e.g. 63 gives "3F" and 10 gives "0A", and wider values
// keep all their digits.
std::string hex2(std::int64_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%02llX", static_cast<unsigned long long>(value));
    return digits;
}

// Ceiling of length/64, computed in 64 bits; e.g. 130 gives 193/64 = 3 modules, 64 gives 1, and 0
// or a negative size gives none.
std::int64_t moduleCount(std::int32_t length) { return length <= 0 ? 0 : (length + kModuleBytes - 1) / kModuleBytes; }

// Builds the boxed banner: title, vendor and address lines, the function, and the order number,
// which is the device code with "-A1" appended.
void header(TextLines& out, const Variant& variant, const GsdForm& form) {
    const std::string rule = ";* " + std::string(80, '=') + " *";
    const std::string empty = boxLine("");
    out.line(";");
    out.line(form.titleLine);
    out.line(rule);
    out.line(empty);
    out.line(boxLine(" Vendor:   " + std::string(kVendor)));
    for (std::string_view text : kAddress) out.line(boxLine(std::string(11, ' ') + std::string(text)));
    out.line(empty);
    out.line(rule);
    out.line(empty);
    out.line(boxLine(" Function:       " + std::string(form.function)));
    out.line(empty);
    out.line(empty);
    out.line(boxLine(" Order Number : " + std::string(variant.info().deviceCode) + "-A1"));
    out.line(empty);
    out.line(empty);
    out.line(";" + std::string(84, '*'));
    out.blank();
    out.blank();
}

// Writes the three fixed parameter text lists and the seven extended user parameter definitions;
// the Prm_Text_Ref values point at those list numbers.
void parameterTexts(TextLines& out) {
    section(out, "Prm-Text-Def-List", 84);
    for (std::string_view line : {"PrmText=1", "Text(0)=\"disable\"", "Text(1)=\"enable\"", "EndPrmText", ""})
        out.line(line);
    for (std::string_view line :
         {"PrmText  = 2", "Text(0)  = \"clock up\"", "Text(1)  = \"clock down\"", "EndPrmText", ""})
        out.line(line);
    for (std::string_view line : {"PrmText  = 3", "Text(1)  = \"10\"", "Text(2)  = \"20\"", "Text(3)  = \"30\"",
                                  "Text(4)  = \"40\"", "Text(5)  = \"50\"", "EndPrmText", "", ""})
        out.line(line);

    section(out, "Ext-User-Prm-Data-Def-List", 85);
    struct ExtData {
        std::string_view head;
        std::string_view area;
        std::string_view textRef; // empty: none
    };
    constexpr ExtData kExtData[] = {
        {"ExtUserPrmData=1 \"[SlotNumber]\"", "Unsigned8 0 0-32", {}},
        {"ExtUserPrmData=2 \"Diagnostic Alarm\"", "Bit(0) 0 0-1", "Prm_Text_Ref=1"},
        {"ExtUserPrmData=3 \"Process Alarm\"", "Bit(1) 0 0-1", "Prm_Text_Ref=1"},
        {"ExtUserPrmData=4 \"Counter mode\"", "Unsigned8 0 0-1", "Prm_Text_Ref=2"},
        {"ExtUserPrmData=5 \"Counter timebase (ms)\"", "Unsigned8 1 1-5", "Prm_Text_Ref=3"},
        {"ExtUserPrmData=6 \"Counter high-limit\"", "Unsigned16 65535 0-65535", {}},
        {"ExtUserPrmData=7 \"Counter low-limit\"", "Unsigned16 0 0-65535", {}},
    };
    for (const ExtData& data : kExtData) {
        out.line(data.head);
        out.line(data.area);
        // Only entries with a text list get the reference line; the others go straight to
        // EndExtUserPrmData.
        if (!data.textRef.empty()) out.line(data.textRef);
        out.line("EndExtUserPrmData");
        out.blank();
    }
    out.blank();
}

// Writes the general, baud rate, slave, user parameter and module status sections; only the model
// name, ident number, function text and the size-derived lines vary.
void keywords(TextLines& out, const Variant& variant, const GsdForm& form, const GsdLengths& lengths) {
    const std::string model(variant.info().deviceCode);
    section(out, "General DP Keywords", 85);
    for (const std::string& line :
         {std::string("GSD_Revision = 5"), "Vendor_Name = \"" + std::string(kVendor) + "\"",
          "Model_Name = \"" + model + "\"", std::string("Revision = \"1.00\""),
          "Ident_Number = " + std::string(form.identNumber), std::string("Protocol_Ident = 0"),
          std::string("Station_Type = 0"), std::string("FMS_supp = 0"), std::string("Hardware_Release = \"V1.00\""),
          std::string("Software_Release = \"V1.00\""), std::string("Redundancy = 0"),
          std::string("Repeater_Ctrl_Sig = 2"), std::string("24V_Pins = 0"), std::string(), std::string()})
        out.line(line);

    section(out, "Supported baudrates", 78);
    constexpr std::string_view kBauds[] = {"9.6", "19.2", "45.45", "93.75", "187.5", "500", "1.5M", "3M", "6M", "12M"};
    constexpr std::string_view kTsdr[] = {"15", "15", "15", "15", "15", "15", "20", "35", "50", "95"};
    for (std::string_view baud : kBauds) out.line(std::string(baud) + "_supp = 1");
    out.blank();
    // kBauds and kTsdr are parallel arrays: each index pairs a rate with its MaxTsdr value, so
    // both must keep the same length and order.
    for (std::size_t i = 0; i < std::size(kBauds); ++i)
        out.line("MaxTsdr_" + std::string(kBauds[i]) + "=" + std::string(kTsdr[i]));
    out.blank();
    out.blank();

    section(out, "Slave specific values", 78);
    out.line("OrderNumber=\"" + model + "\"");
    out.line("Slave_Family = 9@" + std::string(kVendor) + "@" + model);
    out.line("Implementation_Type = \"VPC3+\"");
    out.line("Info_Text=\"" + std::string(kVendor) + ": " + std::string(form.function) + "\"");
    for (std::string_view line : {"Bitmap_Device = \"DPV0_1N\"", "Bitmap_SF=\"DPV0_1S\"", "", "Freeze_Mode_supp=1",
                                  "Sync_Mode_supp=1", "Fail_Safe=1", "Auto_Baud_supp=1", "Set_Slave_Add_supp=0", "",
                                  "Min_Slave_Intervall=6", "", "Modular_Station=1"})
        out.line(line);
    // Counts the modules that modules() will write for both directions; e.g. input 130 and output
    // 64 give 3 + 1 = 4.
    out.line("Max_Module=" + std::to_string(moduleCount(lengths.input) + moduleCount(lengths.output)));
    out.line("Modul_Offset=1");
    out.line("Max_Input_Len=" + std::to_string(lengths.input));
    out.line("Max_Output_Len=" + std::to_string(lengths.output));
    // Summed in 64 bits so that two large 32-bit sizes cannot overflow.
    out.line("Max_Data_Len=" + std::to_string(std::int64_t{lengths.input} + lengths.output));
    for (std::string_view line : {"Max_Diag_Data_Len=15", "", "WD_Base_1ms_supp = 1", "Publisher_supp = 1", ""})
        out.line(line);

    section(out, "User-Prm-Data", 78);
    out.line("Max_User_Prm_Data_Len = 12");
    out.line("Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00");
    out.blank();

    section(out, "Modulstatus", 78);
    for (int slot : {1, 2}) {
        // Slot 1 gets diagnostic area 24 - 25 and slot 2 gets 26 - 27.
        const std::string first = std::to_string(22 + 2 * slot);
        const std::string second = std::to_string(23 + 2 * slot);
        const std::string name = "\"Slot " + std::to_string(slot) + ": ";
        out.line("Unit_Diag_Area = " + first + " - " + second);
        out.line("Value(1)= " + name + "Module error\"");
        out.line("Value(2)= " + name + "Wrong module\"");
        out.line("Value(3)= " + name + "No module\"");
        out.line("Unit_Diag_Area_End");
    }
    out.blank();
    out.blank();
}

// One direction's modules, numbered on from `number`; returns the next free number. Every
// module but the last carries 64 bytes (length byte 0x3F), the last what is left.
std::int64_t modules(TextLines& out, std::string_view kind, std::string_view identifier, std::int32_t length,
                     std::int64_t number) {
    // E.g. length 130: modules 1 and 2 carry 64 bytes and module 3 carries 130 - 128 = 2, written
    // as 0x01. Each line ends with the module number in hex, and the next line holds the number
    // alone.
    const std::int64_t count = moduleCount(length);
    for (std::int64_t i = 1; i <= count; ++i, ++number) {
        const std::int64_t bytes = i < count ? kModuleBytes : length - (count - 1) * kModuleBytes;
        const std::string m = std::to_string(number);
        out.line("Module=\"" + std::string(kind) + "  (PORT" + m + ")    \" " + std::string(identifier) + ",0x" +
                 hex2(bytes - 1) + ",0x00,0x" + hex2(number));
        out.line(m);
        out.line("EndModule");
    }
    return number;
}

} // namespace

// True when either side of any step row carries the PROFIBUS GSD button.
bool hasGsdStep(const Variant& variant) {
    for (const StepRow& row : variant.steps())
        if (row.left == StepButton::ProfibusGsd || row.right == StepButton::ProfibusGsd) return true;
    return false;
}

// Stops at the first problem in this order: no parameters yet (a new project), a read fault, a
// size out of range, then both sizes zero. The sizes are still stored in lengths when a range
// fault is set.
GsdLengthRead readGsdLengths(const Variant& variant, const std::filesystem::path& parGen) {
    GsdLengthRead read;
    const ParGenReadResult parameters = readParGen(parGen, variant);
    if (parameters.status == ParGenStatus::NewProject) {
        read.fault = Fault::message(kMsgGsdNoParameters);
        return read;
    }
    if (parameters.fault) {
        read.fault = parameters.fault;
        return read;
    }
    // A missing size counts 0 here, not the window's default.
    const auto size = [&](const char* element, int rangeEntry, std::int32_t& value) {
        value = parameters.stored.number(element, 0);
        if ((value < 0 || value > kGsdMaxLength) && !read.fault) read.fault = Fault::message(rangeEntry);
    };
    std::int32_t in = 0;
    std::int32_t out = 0;
    size("PROFIBUS_SLAVE_NB_IN", 173, in);
    size("PROFIBUS_SLAVE_NB_OUT", 174, out);
    // In the SNMP agent form, NB_OUT becomes the master's input and NB_IN its output; e.g. IN 10
    // and OUT 20 give input 20 and output 10.
    read.lengths = variant.isSnmpAgent() ? GsdLengths{out, in} : GsdLengths{in, out};
    // Checked only when no earlier fault is set, so a range fault is reported instead of this one.
    if (!read.fault && in == 0 && out == 0)
        read.fault =
            Fault::ofFile(FileFault::of(FileFault::What::Refused, parGen.string(), std::string(kGsdNoModules)));
    return read;
}

// Module numbers run on from DI into DO, and one slot is defined per module; e.g. input 130 and
// output 64 give DI modules 1 to 3, DO module 4, end 5, and slots 1 to 4.
std::string gsdText(const Variant& variant, const GsdLengths& lengths) {
    const GsdForm& form = formOf(variant);
    TextLines out;
    header(out, variant, form);
    out.line("#Profibus_DP");
    out.blank();
    out.blank();
    parameterTexts(out);
    keywords(out, variant, form, lengths);
    section(out, "Module-Definition-List", 78);
    const std::int64_t next = modules(out, "DI", "0x42", lengths.input, 1);
    const std::int64_t end = modules(out, "DO", "0x82", lengths.output, next);
    out.blank();
    out.blank();
    out.line("SlotDefinition");
    for (std::int64_t slot = 1; slot < end; ++slot) {
        const std::string s = std::to_string(slot);
        out.line("Slot(" + s + ") = \"Slot " + s + "\" " + s + " " + s);
    }
    out.line("EndSlotDefinition");
    out.blank();
    out.blank();
    return out.take();
}

// The suffix check ignores case: "a.GSD" is kept, "a" becomes "a.gsd", and "a.txt" becomes
// "a.txt.gsd".
std::filesystem::path gsdTarget(const std::filesystem::path& chosen) {
    const std::string name = chosen.string();
    if (name.size() >= 4 && sameIgnoringCase(std::string_view(name).substr(name.size() - 4), ".gsd")) return chosen;
    return name + ".gsd";
}

// Renders the whole text first, then writes it in one atomic save; the save's fault is returned as
// it is.
std::optional<Fault> writeGsd(const Variant& variant, const GsdLengths& lengths, const std::filesystem::path& target) {
    const SaveResult saved = writeFileAtomically(target, gsdText(variant, lengths));
    if (!saved) return *saved.fault;
    return std::nullopt;
}

} // namespace mosaicor
