/*
 * Turns a BuildFailure into a one-line message that starts with "Error!": describe picks, by kind,
 * which of the record's fields it reads, and place adds the section and row to the file name where
 * they are set.
 */
#include "core/image/build_failure.h"

namespace mosaicor {
namespace {

std::string place(const BuildFailure& f) {
    std::string text = f.file;
    if (!f.section.empty()) text += ", section \"" + f.section + "\"";
    // Row 0 means no row, so the text stays as a.ini, section "X" instead of ending in row 0.
    if (f.row > 0) text += ", row " + std::to_string(f.row);
    return text;
}

} // namespace

BuildFailure tooManyRows(std::string_view file, std::string_view section, std::size_t count, std::size_t limit) {
    // Only the fields that the TooManyRows message reads are set, and the rest keep their
    // defaults.
    BuildFailure failure;
    failure.kind = BuildFailure::Kind::TooManyRows;
    failure.file = file;
    failure.section = section;
    failure.count = count;
    failure.limit = limit;
    return failure;
}

std::string describe(const BuildFailure& f) {
    using K = BuildFailure::Kind;
    switch (f.kind) {
    case K::Unreadable:
        return "Error! " + f.file + " cannot be read: " + f.detail;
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
        // Here file names the image that ran out of room, so no section or row is added.
        return "Error! The configuration needs " + std::to_string(f.count) + " bytes in " + f.file +
               ", which holds at most " + std::to_string(f.limit);
    case K::NotAvailable:
        return "Error! " + f.detail;
    case K::NotBuilt:
        return "Error! The configuration image has not been built";
    case K::WriteFailed:
        return "Error! " + f.file + " cannot be written: " + f.detail;
    }
    // This is reached only for a kind value outside the cases above, and it gives an empty
    // message.
    return {};
}

} // namespace mosaicor
