/*
 * Builds the XML job file an Ethernet updater reads, or the argument list for devices whose
 * updater takes a command line. updateJob picks one of four routes per variant: the M-Bus family,
 * a listed own updater, or the standard table. Each XML route creates a Job, which writes the root
 * element and its port fields, then appends one Operation per firmware image and per bank file
 * that the request's choices ask for. Operation's defaults describe a bank-file write, and
 * firmware() and configuration() override them. jobFileText saves the document unindented and
 * without a declaration, and writeJobFile refuses command-line variants before writing.
 */
#include "core/update/job_file.h"

#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "core/params/pargen.h"

namespace mosaicor {
namespace {

// What the updater is told about one file to write. The defaults are those of a
// configuration (bank file) operation.
struct Operation {
    // The full path written to Ope_FileName; firmware() builds it under the request's master
    // directory and configuration() under the project's bin directory.
    std::string fileName;
    std::string startAddress;
    std::string bankType = "2";
    // Left empty by default, which would write an empty Ope_Read_Back element; firmware() and
    // configuration() both fill it with "1" or "0" from the read-back check boxes.
    std::string readBack;
    std::string writeCss = "0";
    std::string addressCss = "0x50100";
    std::string commandCss = "0x0B";
    bool internalData = true; // the STM32 firmware operation has no internal-data elements
    std::string widAddress = "0x78300";
    std::string widCommand = "0x0B";
    // Empty by default, which writes an empty Ope_WID_Data element; only the second controller's
    // bank operation and the new boot loader route fill it.
    std::string widData;
    // Empty by default; every caller sets it, firmware() from the project choice and
    // configuration() from the bank row's flag.
    std::string goToAppAfter;
};

// The XML fields and the bank rows both carry flags as the strings "1" and "0".
std::string flag(bool set) { return set ? "1" : "0"; }

// An empty text still appends the element, only without text, so every field keeps its place in
// the operation; pugixml then writes it as a self-closing element.
void addText(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node node = parent.append_child(name);
    if (!text.empty()) node.text().set(text.c_str());
}

// Writes one Operation element with its children in a fixed order. The boot, IP, port, erase and
// memory-type fields hold the same text in every operation; the rest come from `op`.
void addOperation(pugi::xml_node operations, const Operation& op) {
    pugi::xml_node node = operations.append_child("Operation");
    addText(node, "Ope_GoToBoot_Before", "0");
    addText(node, "Ope_GoToApp_Before", "0");
    addText(node, "Ope_IP_Address", "");
    addText(node, "Ope_Port", "2008");
    addText(node, "Ope_Port_Sec", "2007");
    addText(node, "Ope_Erase_Memory", "0");
    addText(node, "Ope_FileName", op.fileName);
    addText(node, "Ope_Start_Address", op.startAddress);
    addText(node, "Ope_Memory_Type", "0");
    addText(node, "Ope_Bank_Type", op.bankType);
    addText(node, "Ope_Read_Back", op.readBack);
    addText(node, "Ope_Write_CSS", op.writeCss);
    addText(node, "Ope_Address_CSS", op.addressCss);
    addText(node, "Ope_Command_CSS", op.commandCss);
    // With internalData false the four internal-data elements are left out entirely, not written
    // empty, so the operation holds fewer children.
    if (op.internalData) {
        addText(node, "Ope_Write_Internal_Data", "0");
        addText(node, "Ope_WID_Address", op.widAddress);
        addText(node, "Ope_WID_Command", op.widCommand);
        addText(node, "Ope_WID_Data", op.widData);
    }
    addText(node, "Ope_GoToApp_After", op.goToAppAfter);
}

// The operations builder of one job: knows the request's paths and check boxes.
class Job {
public:
    // Appends the Ethernet_Update root to `document`, so each document should get exactly one Job.
    // The device address is the four request boxes joined with dots. Only a reference to `request`
    // is kept, which must outlive the Job.
    Job(pugi::xml_document& document, const UpdateRequest& request, const std::string& title, const char* port)
        : request_(request) {
        pugi::xml_node root = document.append_child("Ethernet_Update");
        addText(root, "Version", "1000");
        addText(root, "Title", title);
        addText(root, "IP_Address_Dev", joinedAddress(request.address));
        addText(root, "Application_Port", port);
        addText(root, "Boot_Port", "2008");
        addText(root, "Boot_Port_Sec", "2007");
        // Kept so addStm32 can append a second Operations block under the same root, beside the
        // main one.
        root_ = root;
        // Every addOperation call of the job appends here, so the order of calls is the order the
        // updater sees.
        operations_ = root.append_child("Operations");
    }

    const UpdateChoices& choices() const { return request_.choices; }
    pugi::xml_node root() const { return root_; }
    pugi::xml_node operations() const { return operations_; }

    // The main processor's firmware; the second processor's differs in its CSS address and command.
    Operation firmware(const std::string& file, bool second = false) const {
        Operation op;
        // Example: firmware("Sim212.sim") gives masterDirectory/Sim212.sim with start 0x8000, bank
        // type 1 and the CSS write flag set.
        op.fileName = (request_.masterDirectory / file).string();
        op.startAddress = "0x8000";
        op.bankType = "1";
        op.readBack = flag(choices().readFirmware);
        op.writeCss = "1";
        op.addressCss = second ? "0x7A00" : "0x78100";
        op.commandCss = second ? "0x02" : "0x0B";
        // After the firmware, the device returns to its application only when no project write
        // follows; otherwise the bank rows' own flags decide.
        op.goToAppAfter = flag(!choices().project);
        return op;
    }

    Operation configuration(const std::string& bank, const char* start, const char* goToAppAfter) const {
        Operation op;
        // Example: bank "bank1.bin" becomes projectDirectory/bin/bank1.bin; bank type and CSS
        // fields keep Operation's defaults.
        op.fileName = (request_.projectDirectory / "bin" / bank).string();
        op.startAddress = start;
        op.readBack = flag(choices().readProject);
        op.goToAppAfter = goToAppAfter;
        return op;
    }

private:
    // A reference into the caller's request: the Job must not outlive it.
    const UpdateRequest& request_;
    pugi::xml_node root_;
    pugi::xml_node operations_;
};

// One bank-file write: the file name under bin, its start address, and the go-to-app-after flag as
// its XML text.
struct BankOperation {
    const char* bank;
    const char* start;
    const char* goToAppAfter;
};

// One row of the operations table of Compile_XML_Parameter.
struct StandardJob {
    // The variant code standardJob matches on; each code appears once in the table, so the first
    // match is the only one.
    int code;
    const char* title;
    // Written as the root's Application_Port text.
    const char* port;
    const char* firmware;       // main processor; null where there is none
    const char* fixMapFirmware; // taken instead of `firmware` when the SNMP map type is not 1
    const char* secondFirmware; // second processor; null where there is none
    // Written in this order when the project choice is on; the same bank file may appear twice at
    // different start addresses.
    std::vector<BankOperation> banks;
    bool stm32 = false; // a second controller with its own firmware and copy of bank1.bin
};

// Built once on first use; standardJob and the compile functions hold pointers into it, valid for
// the program's life.
const std::vector<StandardJob>& standardJobs() {
    static const std::vector<StandardJob> jobs = {
        {0,
         "Zorvex - TX-200 Ethernet Update",
         "5000",
         "Sim200.sim",
         nullptr,
         "Sim200_K64.sim",
         {{"bank1.bin", "0x68000", "0"},
          {"bank3.bin", "0x07000", "0"},
          {"bank2.bin", "0x50000", "1"},
          {"bank2.bin", "0x80000", "1"}}},
        {4,
         "Zorvex - TX-204 Ethernet Update",
         "5000",
         "Sim204.sim",
         nullptr,
         "Sim204_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x80000", "1"}}},
        {2004,
         "OEM-A - KA-4402 Ethernet Update",
         "5000",
         "Sim204.sim",
         nullptr,
         "Sim204_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x80000", "1"}}},
        {6,
         "Zorvex - TX-206 Ethernet Update",
         "5000",
         "Sim206.sim",
         nullptr,
         "Sim206_K64.sim",
         {{"bank1.bin", "0x68000", "0"},
          {"bank3.bin", "0x07000", "0"},
          {"bank2.bin", "0x58000", "1"},
          {"bank2.bin", "0x80000", "1"}}},
        {8,
         "Zorvex - TX-208 Ethernet Update",
         "10000",
         "Sim208.sim",
         nullptr,
         "Sim208_K64.sim",
         {{"bank1.bin", "0x68000", "0"},
          {"bank3.bin", "0x07000", "0"},
          {"bank2.bin", "0x56000", "1"},
          {"bank4.bin", "0x80000", "1"}}},
        {9,
         "Zorvex - TX-209 Ethernet Update",
         "10000",
         "Sim209.sim",
         nullptr,
         "Sim209_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank_K64.bin", "0x07000", "1"}}},
        {11,
         "Zorvex - TX-211 Ethernet Update",
         "5000",
         "Sim211.sim",
         nullptr,
         "Sim211_K64.sim",
         {{"bank1.bin", "0x68000", "0"},
          {"bank3.bin", "0x07000", "0"},
          {"bank2.bin", "0x58000", "1"},
          {"bank2.bin", "0x80000", "1"}}},
        {12,
         "Zorvex - TX-212 Ethernet Update",
         "5000",
         "Sim212.sim",
         nullptr,
         "Sim212_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank1.bin", "0x07000", "1"}},
         true},
        {13,
         "Zorvex - TX-213 Ethernet Update",
         "5000",
         "Sim213.sim",
         nullptr,
         "Sim213_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank1.bin", "0x07000", "1"}}},
        {15,
         "Zorvex - TX-215 Ethernet Update",
         "10000",
         "Sim215.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x50000", "1"}}},
        {16,
         "Zorvex - TX-216 Ethernet Update",
         "10000",
         "Sim216.sim",
         "Sim216_FixMap.sim",
         nullptr,
         {{"bank.bin", "0x68000", "1"}}},
        {17,
         "Zorvex - TX-217 Ethernet Update",
         "10000",
         "Sim217.sim",
         "Sim217_FixMap.sim",
         "Sim217_K64.sim",
         {{"bank.bin", "0x68000", "1"}, {"bank1_K64.bin", "0x07000", "0"}, {"bank2_K64.bin", "0x80000", "1"}}},
        {18,
         "Zorvex - TX-218 Ethernet Update",
         "10000",
         "Sim218.sim",
         "Sim218_FixMap.sim",
         "Sim218_K64.sim",
         {{"bank.bin", "0x62000", "1"}, {"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x80000", "1"}}},
        {1018,
         "OEM-B - BK-88 Desktop Ethernet Update",
         "10000",
         "Sim218.sim",
         "Sim218_FixMap.sim",
         "Sim218_K64.sim",
         {{"bank.bin", "0x62000", "1"}, {"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x80000", "1"}}},
        {19,
         "Zorvex - TX-219 Ethernet Update",
         "10000",
         "Sim219.sim",
         "Sim219_FixMap.sim",
         nullptr,
         {{"bank.bin", "0x62000", "1"}}},
        {20, "Zorvex - TX-220 Ethernet Update", "5000", "Sim220.sim", nullptr, nullptr, {{"bank.bin", "0x68000", "1"}}},
        {25, "Zorvex - TX-225 Ethernet Update", "5000", "Sim225.sim", nullptr, nullptr, {{"bank.bin", "0x68000", "1"}}},
        {26, "Zorvex - TX-226 Ethernet Update", "5000", "Sim226.sim", nullptr, nullptr, {{"bank.bin", "0x68000", "1"}}},
        {27,
         "Zorvex - TX-227 Ethernet Update",
         "5000",
         "Sim227.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x50000", "1"}}},
        {28,
         "Zorvex - TX-228 Ethernet Update",
         "5000",
         "Sim228.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x58000", "1"}}},
        {30,
         "Zorvex - TX-230 Ethernet Update",
         "10000",
         "Sim230.sim",
         nullptr,
         nullptr,
         {{"bank.bin", "0x62000", "1"}}},
        {32,
         "Zorvex - TX-232 Ethernet Update",
         "10000",
         "Sim232.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x58000", "1"}}},
        {33,
         "Zorvex - TX-233 Ethernet Update",
         "10000",
         "Sim233.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x56000", "1"}}},
        {34,
         "Zorvex - TX-234 Ethernet Update",
         "10000",
         "Sim234.sim",
         nullptr,
         nullptr,
         {{"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x50000", "1"}}},
        {35,
         "Zorvex - TX-235 Ethernet Update",
         "10000",
         nullptr,
         nullptr,
         "Sim235_K64.sim",
         {{"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x80000", "1"}}},
    };
    return jobs;
}

// Linear search by variant code; null when the variant has no standard row, and
// Compile_XML_Parameter then writes nothing into the document.
const StandardJob* standardJob(int code) {
    for (const StandardJob& job : standardJobs())
        if (job.code == code) return &job;
    return nullptr;
}

// The M-Bus converters' and the new boot loader's jobs: their titles and bank operations.
struct OwnJob {
    int code;
    const char* title;
    std::vector<BankOperation> banks;
};

// Rows for the M-Bus and new boot loader routes, found by variant code; null leaves the caller's
// document empty.
const OwnJob* ownJob(const Variant& variant) {
    static const std::vector<OwnJob> jobs = {
        {10,
         "Zorvex - TX-210 Ethernet Update",
         {{"bank.bin", "0x50000", "1"}, {"bank1.bin", "0x68000", "0"}, {"bank2.bin", "0x50800", "1"}}},
        {21,
         "Zorvex - TX-221 Ethernet Update",
         {{"bank.bin", "0x50000", "1"},
          {"bank1.bin", "0x68000", "0"},
          {"bank2.bin", "0x50800", "0"},
          {"bank3.bin", "0x80000", "1"}}},
        {29, "Zorvex - TX-229 Ethernet Update", {{"bank1.bin", "0x07000", "0"}, {"bank2.bin", "0x68800", "1"}}},
        {31, "Zorvex - TX-231 Ethernet Update", {{"bank.bin", "0x07000", "1"}}},
    };
    for (const OwnJob& job : jobs)
        if (job.code == variant.code()) return &job;
    return nullptr;
}

// The second controller's firmware and the copy of bank1.bin it keeps.
void addStm32(const Job& job) {
    // A second Operations list under its own element beside the main one; it is appended even when
    // neither choice is on, and then stays empty.
    pugi::xml_node operations = job.root().append_child("STM32").append_child("Operations");
    if (job.choices().firmware) {
        // Built as a main-processor firmware, then moved to the second controller's start and CSS
        // addresses, with no internal-data elements.
        Operation op = job.firmware("Sim212_STM32.sim");
        op.startAddress = "0x08040000";
        op.addressCss = "0x08020400";
        op.commandCss = "0x02";
        op.internalData = false;
        addOperation(operations, op);
    }
    if (job.choices().project) {
        // The same bank1.bin the main list writes, at the second controller's start address, with
        // go-to-app-after fixed to "1" and its own internal-data fields.
        Operation op = job.configuration("bank1.bin", "0x08020800", "1");
        op.widAddress = "0x07810";
        op.widCommand = "0x02";
        op.widData = "0x00, 0x00, 0x00, 0x01";
        addOperation(operations, op);
    }
}

// Example: code 12 gives "212" and code 8 gives "208"; used to build the firmware file names.
std::string variantNumber(const Variant& variant) { return std::to_string(200 + variant.code()); }

// The converters whose boot loader needs an updater of its own, as the makers of those updaters
// list them.
struct OwnUpdater {
    int code;
    UpdateJob job;
    bool takesBinDirectory; // finds the bank files in the bin directory itself
};

// Codes listed here leave the standard table: CommandLine variants get no job file at all, and
// NewBoot variants use the new boot loader route, which also needs an OwnJob row (29 and 31 have
// one).
constexpr OwnUpdater kOwnUpdaters[] = {
    {1, UpdateJob::CommandLine, false},  {2, UpdateJob::CommandLine, false},  {3, UpdateJob::CommandLine, false},
    {5, UpdateJob::CommandLine, false},  {7, UpdateJob::CommandLine, true},   {14, UpdateJob::CommandLine, true},
    {22, UpdateJob::CommandLine, false}, {23, UpdateJob::CommandLine, false}, {24, UpdateJob::CommandLine, true},
    {29, UpdateJob::NewBoot, false},     {31, UpdateJob::NewBoot, false},
};

// Linear search by variant code; null for every code not in kOwnUpdaters.
const OwnUpdater* ownUpdater(const Variant& variant) {
    for (const OwnUpdater& own : kOwnUpdaters)
        if (own.code == variant.code()) return &own;
    return nullptr;
}

// The bank argument of a command-line updater.
std::filesystem::path bankArgument(const Variant& variant, const std::filesystem::path& bin) {
    // Example: code 7 passes the bin directory itself, code 1 passes bin/bank.bin, and a code
    // missing from kOwnUpdaters also gets bin/bank.bin.
    const OwnUpdater* own = ownUpdater(variant);
    return own && own->takesBinDirectory ? bin : bin / "bank.bin";
}

} // namespace

std::string joinedAddress(const std::array<std::string, 4>& boxes) {
    return boxes[0] + "." + boxes[1] + "." + boxes[2] + "." + boxes[3];
}

// Order matters: the M-Bus family is checked before the own-updater list, which is checked before
// falling back to the standard table.
UpdateJob updateJob(const Variant& variant) {
    if (variant.is(Family::MBus)) return UpdateJob::MBus;
    if (const OwnUpdater* own = ownUpdater(variant)) return own->job;
    return UpdateJob::Standard;
}

// True only for standard rows that have a FixMap firmware, the variants whose firmware image
// depends on the SNMP map type.
bool readsMapTypeSnmp(const Variant& variant) {
    const StandardJob* row = standardJob(variant.code());
    return row && row->fixMapFirmware;
}

// A dynamic map type returns 1 without reading ParGen.xml; otherwise a new project also gives 1,
// an unreadable file gives 0, and a loaded file gives its stored type.
int Get_Map_Type_SNMP(const Variant& variant, const std::filesystem::path& parGen) {
    if (variant.snmp().mapType == SnmpMapType::Dynamic) return 1;
    const ParGenReadResult read = readParGen(parGen, variant);
    switch (read.status) {
    case ParGenStatus::NewProject:
        return 1;
    case ParGenStatus::Unreadable:
        return 0;
    case ParGenStatus::Loaded:
        break;
    }
    // Reached only when ParGen.xml loaded; the other two statuses have already returned.
    return read.model.snmpMapType;
}

void Compile_XML_Parameter(pugi::xml_document& document, const Variant& variant, const UpdateRequest& request) {
    const StandardJob* row = standardJob(variant.code());
    // A variant without a standard row leaves the document empty, and jobFileText then saves it as
    // an empty string.
    if (!row) return;
    Job job(document, request, row->title, row->port);
    if (job.choices().firmware) {
        if (row->firmware) {
            // The FixMap image replaces the main one whenever request.mapTypeSnmp is anything but
            // 1, for example 0; rows without a FixMap image always take the main one.
            const bool fixMap = row->fixMapFirmware && request.mapTypeSnmp != 1;
            addOperation(job.operations(), job.firmware(fixMap ? row->fixMapFirmware : row->firmware));
        }
        // The second processor's image follows the main one, and is added even for a row with no
        // main firmware, as code 35 has.
        if (row->secondFirmware) addOperation(job.operations(), job.firmware(row->secondFirmware, true));
    }
    // Bank operations come after all firmware operations, in the row's order.
    if (job.choices().project)
        for (const BankOperation& bank : row->banks)
            addOperation(job.operations(), job.configuration(bank.bank, bank.start, bank.goToAppAfter));
    // The second controller's block is appended after the main list is complete, so it follows the
    // main Operations element under the root.
    if (row->stm32) addStm32(job);
}

void Compile_XML_Parameter_MBus(pugi::xml_document& document, const Variant& variant, const UpdateRequest& request) {
    const OwnJob* row = ownJob(variant);
    if (!row) return;
    // Every M-Bus job uses application port 10000.
    Job job(document, request, row->title, "10000");
    // Both firmware names derive from the variant code: code 10 gives Sim210.sim and
    // Sim210_B244.sim.
    const std::string sim = "Sim" + variantNumber(variant);
    if (job.choices().firmware) {
        Operation first = job.firmware(sim + ".sim");
        // Only the first image gets this internal-data address; the second keeps Operation's
        // default.
        first.widAddress = "0x78200";
        addOperation(job.operations(), first);
        addOperation(job.operations(), job.firmware(sim + "_B244.sim"));
    }
    if (job.choices().project)
        for (const BankOperation& bank : row->banks)
            addOperation(job.operations(), job.configuration(bank.bank, bank.start, bank.goToAppAfter));
}

void Compile_XML_Parameter_New_Boot(pugi::xml_document& document, const Variant& variant,
                                    const UpdateRequest& request) {
    const OwnJob* row = ownJob(variant);
    if (!row) return;
    // Every new boot loader job uses application port 5000.
    Job job(document, request, row->title, "5000");
    // This boot loader takes other CSS and internal-data addresses in every operation.
    const auto newBoot = [](Operation op) {
        // Takes the operation by value and returns the changed copy, so it wraps firmware() and
        // configuration() results alike.
        op.addressCss = "0x07A00";
        op.commandCss = "0x02";
        op.widAddress = "0x07810";
        op.widCommand = "0x02";
        op.widData = "0x00, 0x00, 0x00, 0x01";
        return op;
    };
    // A single firmware image named from the variant code: code 29 gives Sim229.sim.
    if (job.choices().firmware)
        addOperation(job.operations(), newBoot(job.firmware("Sim" + variantNumber(variant) + ".sim")));
    if (job.choices().project)
        for (const BankOperation& bank : row->banks)
            addOperation(job.operations(), newBoot(job.configuration(bank.bank, bank.start, bank.goToAppAfter)));
}

std::string jobFileText(const Variant& variant, const UpdateRequest& request) {
    pugi::xml_document document;
    // A CommandLine variant returns an empty string without building XML; writeJobFile refuses
    // such variants before calling here.
    switch (updateJob(variant)) {
    case UpdateJob::Standard:
        Compile_XML_Parameter(document, variant, request);
        break;
    case UpdateJob::MBus:
        Compile_XML_Parameter_MBus(document, variant, request);
        break;
    case UpdateJob::NewBoot:
        Compile_XML_Parameter_New_Boot(document, variant, request);
        break;
    case UpdateJob::CommandLine:
        return {};
    }
    std::ostringstream out;
    // Raw format with no declaration and no indentation, so the whole job is written as one line
    // of UTF-8 text.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

SaveResult writeJobFile(const std::filesystem::path& programDirectory, const Variant& variant,
                        const UpdateRequest& request) {
    const std::filesystem::path target = programDirectory / kJobFileName;
    // Checked first, so no job text is built for a command-line variant and the target file is not
    // touched.
    if (updateJob(variant) == UpdateJob::CommandLine)
        return {Fault::ofFile(
            FileFault::of(FileFault::What::NotSaved, target.string(), "this device's updater takes a command line"))};
    return writeFileAtomically(target, jobFileText(variant, request));
}

std::vector<std::string> updaterArguments(const Variant& variant, const UpdateRequest& request) {
    const UpdateChoices& c = request.choices;
    const std::filesystem::path bin = request.projectDirectory / "bin";
    return {joinedAddress(request.address),
            "2007",
            c.firmware ? "FW" : "NO",
            c.readFirmware ? "FR" : "NO",
            c.project ? "PW" : "NO",
            c.readProject ? "PR" : "NO",
            (request.masterDirectory / ("sim" + variantNumber(variant) + ".sim")).string(),
            bankArgument(variant, bin).string()};
}

// One string with the same fields as updaterArguments, separated by single spaces; the two paths
// are wrapped in double quotes so directories with spaces stay one argument.
std::string updaterCommandLine(const Variant& variant, const UpdateRequest& request) {
    const UpdateChoices& c = request.choices;
    std::string line = joinedAddress(request.address) + " 2007 ";
    line += c.firmware ? "FW " : "NO ";
    line += c.readFirmware ? "FR " : "NO ";
    line += c.project ? "PW " : "NO ";
    line += c.readProject ? "PR " : "NO ";
    // Example: code 1 gives "masterDirectory/sim201.sim" in quotes, followed by a space.
    line += "\"" + (request.masterDirectory / ("sim" + variantNumber(variant) + ".sim")).string() + "\" ";
    const std::filesystem::path bin = request.projectDirectory / "bin";
    line += "\"" + bankArgument(variant, bin).string() + "\"";
    return line;
}

} // namespace mosaicor
