// Every message of a fault is made here: language entries through the current table, and
// the fixed English texts of file, system and build faults.
#include "core/lang/language_table.h"

namespace mosaicor {
namespace {

// Builds the location part of a build fault: the file, the section in quotes only when one is
// named, and the row only when positive; file "A.xml", section "Tags", row 3 gives: A.xml, section
// "Tags", row 3.
std::string place(const BuildFailure& f) {
    std::string text = f.file;
    if (!f.section.empty()) text += ", section \"" + f.section + "\"";
    if (f.row > 0) text += ", row " + std::to_string(f.row);
    return text;
}

// A build fault that wraps a file fault shows that fault's full message; otherwise its own detail
// text.
std::string causeText(const BuildFailure& f) { return f.cause ? describe(*f.cause) : f.detail; }

} // namespace

std::string describe(const FileFault& f) {
    using W = FileFault::What;
    switch (f.what) {
    case W::NotFound:
        return f.path + ": file not found";
    case W::NotAFile:
        return f.path + ": not a regular file";
    case W::TooLarge:
        // The reason is added in parentheses only when there is one.
        return f.path + ": too large to be read" + (f.reason.empty() ? "" : " (" + f.reason + ")");
    case W::Unreadable:
        return f.path + ": cannot be read" + (f.reason.empty() ? "" : ": " + f.reason);
    case W::Malformed:
        if (f.position)
            return f.path + ": " + f.reason + " at line " + std::to_string(f.position->line) + ", column " +
                   std::to_string(f.position->column);
        // Without a line and column, the byte offset is shown, or 0 when none is stored.
        return f.path + ": " + f.reason + " at offset " + std::to_string(f.offset.value_or(0));
    case W::ReadOnly:
        return "Cannot save " + f.path + ": the file is read-only";
    case W::NotSaved:
        return "Cannot save " + f.path + ": " + (f.step.empty() ? "" : f.step + ": ") + f.reason;
    case W::InUse:
        return "Error! " + f.path + " is in use by another program; try again when it has finished";
    case W::System:
        return f.step + ": " + f.reason;
    case W::Refused:
        return f.path.empty() ? f.reason : f.path + ": " + f.reason;
    }
    // Reached only for a kind value outside the listed cases; the message is then empty.
    return {};
}

std::string describe(const BuildFailure& f) {
    using K = BuildFailure::Kind;
    switch (f.kind) {
    case K::Unreadable:
        // The cause goes through causeText, so a wrapped file fault is shown in full after the
        // file name.
        return "Error! " + f.file + " cannot be read: " + causeText(f);
    case K::MissingSection:
        return "Error! " + place(f) + " is missing";
    case K::MissingAttribute:
        return "Error! " + place(f) + ": attribute \"" + f.attribute + "\" is missing";
    case K::NotANumber:
        return "Error! " + place(f) + ": \"" + f.detail + "\" in attribute \"" + f.attribute +
               "\" is not a valid integer value";
    case K::TooManyRows:
        return "Error! " + place(f) + ": " + std::to_string(f.count) + " rows to compile, the image holds at most " +
               std::to_string(f.limit);
    case K::LayoutTooLarge:
        return "Error! The configuration needs " + std::to_string(f.count) + " bytes in " + f.file +
               ", which holds at most " + std::to_string(f.limit);
    case K::NotAvailable:
        return "Error! " + f.detail;
    case K::NotBuilt:
        return "Error! The configuration image has not been built";
    case K::WriteFailed:
        return "Error! " + f.file + " cannot be written: " + causeText(f);
    }
    return {};
}

// Fixed-text kinds return at once; only Entry faults go through the language table, so their
// wording follows whichever table is loaded at the time of the call.
std::string renderFault(const Fault& fault, const LanguageTable& table) {
    switch (fault.kind) {
    case Fault::Kind::File:
        return describe(fault.file);
    case Fault::Kind::Build:
        return describe(fault.build);
    case Fault::Kind::ProjectNotValid:
        return "Error! Project not Valid";
    case Fault::Kind::Entry:
        break;
    }
    std::string message;
    // A positive row puts the row entry's text and the number first, e.g. row 7 gives that text
    // followed by "7".
    if (fault.row > 0) message = table.text(fault.rowEntry) + std::to_string(fault.row);
    const std::string& text = table.text(fault.entry);
    // A few texts name the place of their bound with "%d"; the others take it at the end.
    if (const auto placeholder = text.find("%d"); placeholder != std::string::npos && !fault.appended.empty())
        return message + text.substr(0, placeholder) + fault.appended + text.substr(placeholder + 2);
    message += text + fault.appended;
    // Each further part adds its entry's text and then its own appended text, in stored order.
    for (const FaultPart& part : fault.parts) message += table.text(part.entry) + part.appended;
    return message;
}

} // namespace mosaicor
