/*
 * Compares two bank files of one variant for display. readBankFile loads a file up to
 * kMaxBankFileSize. diffBankFiles explains both files through explainBankFile and refuses to
 * compare when either explanation fails or the two lists of section names differ. Sections are
 * then paired by position. compareFields reports changed, removed and added fields, and
 * compareUncovered reports runs of differing bytes that no field of either file describes. The
 * results go into BankDiff::fields and BankDiff::bytes, grouped by section in section order.
 */
#include "core/image/bank_diff.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/common/user_file.h"
#include "core/image/bank_explain.h"

namespace mosaicor {
namespace {

// Shown on the side of a field that only one of the two files holds.
constexpr const char* kNone = "(none)";

// Two lowercase hex digits per byte, separated by single spaces: {0x0A, 0xFF} gives "0a ff", and
// an empty span gives an empty string.
std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// Clamps a field to the file. A field starting past the end reads as empty, and one running past
// the end yields only what is there: offset 10 with size 8 in a 14-byte file gives 4 bytes.
std::span<const std::uint8_t> fieldBytes(std::span<const std::uint8_t> file, const ExplainedField& field) {
    if (field.offset >= file.size()) return {};
    return file.subspan(field.offset, std::min(field.size, file.size() - field.offset));
}

// A field's name with its occurrence among fields of that name, so that repeated names pair up in order.
using FieldKey = std::pair<std::string, int>;

// seen counts each name as it turns up, so three fields named x become keys (x,0), (x,1) and
// (x,2), and the nth x of one file pairs with the nth x of the other. The map iterates in key
// order, not file order.
std::map<FieldKey, const ExplainedField*> byName(const ExplainedSection& section) {
    std::map<FieldKey, const ExplainedField*> fields;
    std::map<std::string, int> seen;
    for (const ExplainedField& field : section.fields) fields[{field.name, seen[field.name]++}] = &field;
    return fields;
}

void compareFields(const ExplainedSection& oldSection, std::span<const std::uint8_t> oldFile,
                   const ExplainedSection& newSection, std::span<const std::uint8_t> newFile, BankDiff& diff) {
    // Fields found only in the old file carry the old section's name and old offset. Fields found
    // only in the new file carry the new section's name and new offset, as BankFieldChange's
    // offset rule states.
    const auto oldFields = byName(oldSection);
    const auto newFields = byName(newSection);
    std::vector<BankFieldChange> changes;
    for (const auto& [key, oldField] : oldFields) {
        const auto found = newFields.find(key);
        if (found == newFields.end()) {
            changes.push_back({oldSection.name, oldField->offset, oldField->name, oldField->value, kNone});
            continue;
        }
        const ExplainedField* newField = found->second;
        const auto before = fieldBytes(oldFile, *oldField);
        const auto after = fieldBytes(newFile, *newField);
        // Fields are compared by their bytes, not by their rendered values. Two spans are equal
        // only when their lengths and contents both match, so a field clamped differently in the
        // two files counts as changed.
        if (std::equal(before.begin(), before.end(), after.begin(), after.end())) continue;
        // Bytes a value does not tell apart (the unit texts give only their length) show in hex.
        if (oldField->value == newField->value)
            changes.push_back({oldSection.name, oldField->offset, oldField->name, hexBytes(before), hexBytes(after)});
        else
            changes.push_back({oldSection.name, oldField->offset, oldField->name, oldField->value, newField->value});
    }
    for (const auto& [key, newField] : newFields)
        if (!oldFields.contains(key))
            changes.push_back({newSection.name, newField->offset, newField->name, kNone, newField->value});
    // Sorting by offset puts the output back into section order after the key-ordered walk.
    // stable_sort keeps the old-then-new order among changes at the same offset.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const BankFieldChange& a, const BankFieldChange& b) { return a.offset < b.offset; });
    // Appended per section, so diff.fields stays grouped in the order diffBankFiles visits the
    // sections.
    diff.fields.insert(diff.fields.end(), changes.begin(), changes.end());
}

// Bytes of the section, counted from its start, that a field of either file covers.
std::vector<bool> coverage(const ExplainedSection& oldSection, const ExplainedSection& newSection) {
    // Sized to the longer of the two sections, with field offsets made relative to each section's
    // start. A field reaching past the vector is cut at its end. A byte covered in either file
    // counts as covered for both, so a field that only one file holds still keeps its bytes out of
    // the byte comparison.
    std::vector<bool> covered(std::max(oldSection.size, newSection.size), false);
    for (const ExplainedSection* section : {&oldSection, &newSection})
        for (const ExplainedField& field : section->fields)
            for (std::size_t at = field.offset - section->offset;
                 at < field.offset - section->offset + field.size && at < covered.size(); ++at)
                covered[at] = true;
    return covered;
}

void compareUncovered(const ExplainedSection& oldSection, std::span<const std::uint8_t> oldFile,
                      const ExplainedSection& newSection, std::span<const std::uint8_t> newFile, BankDiff& diff) {
    const std::vector<bool> covered = coverage(oldSection, newSection);
    // Returns nullopt for a position beyond the section's size or beyond the file, so a byte
    // present on one side and absent on the other counts as a difference.
    const auto byteAt = [](const ExplainedSection& section, std::span<const std::uint8_t> file,
                           std::size_t at) -> std::optional<std::uint8_t> {
        if (at >= section.size || section.offset + at >= file.size()) return std::nullopt;
        return file[section.offset + at];
    };
    // Each reported run is a maximal stretch of uncovered, differing positions, and at jumps to
    // the run's end so no byte is reported twice. For example, positions 5 to 7 differing in a
    // section at old offset 100 give one change at offset 105 of size 3.
    std::size_t at = 0;
    while (at < covered.size()) {
        const auto differs = [&](std::size_t i) {
            return !covered[i] && byteAt(oldSection, oldFile, i) != byteAt(newSection, newFile, i);
        };
        if (!differs(at)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < covered.size() && differs(end)) ++end;
        // Each side is cut to its own section's size, so in a run that passes the end of the
        // shorter section, that side's hex text is shorter or empty.
        const auto side = [&](const ExplainedSection& section, std::span<const std::uint8_t> file) {
            const std::size_t first = std::min(at, section.size);
            const std::size_t last = std::min(end, section.size);
            return hexBytes(file.subspan(section.offset + first, last - first));
        };
        diff.bytes.push_back(
            {oldSection.name, oldSection.offset + at, end - at, side(oldSection, oldFile), side(newSection, newFile)});
        at = end;
    }
}

} // namespace

// The buffer is sized from the opened file before reading and cleared when the read reports a
// fault, so a failed read never hands back partial bytes.
BankFileRead readBankFile(const std::filesystem::path& file) {
    BankFileRead read;
    UserFile opened(file, kMaxBankFileSize);
    read.bytes.resize(opened.size());
    read.fault = opened.read(reinterpret_cast<char*>(read.bytes.data()));
    if (read.fault) read.bytes.clear();
    return read;
}

// The old file's explanation is checked first, so when both fail only the old file's failure is
// returned.
BankDiff diffBankFiles(const Variant& variant, std::string_view oldName, std::span<const std::uint8_t> oldBytes,
                       std::string_view newName, std::span<const std::uint8_t> newBytes) {
    BankDiff diff;
    const BankExplanation before = explainBankFile(variant, oldName, oldBytes);
    const BankExplanation after = explainBankFile(variant, newName, newBytes);
    for (const BankExplanation* explained : {&before, &after})
        if (explained->failure) {
            diff.failure = explained->failure;
            return diff;
        }
    // Joins the section names with ", " so that two layouts can be compared as one string, order
    // and count included.
    const auto sectionNames = [](const BankExplanation& explained) {
        std::string names;
        for (const ExplainedSection& section : explained.sections) names += (names.empty() ? "" : ", ") + section.name;
        return names;
    };
    if (sectionNames(before) != sectionNames(after)) {
        BuildFailure failure;
        failure.kind = BuildFailure::Kind::NotAvailable;
        failure.file = std::string(newName);
        failure.detail = std::string(oldName) + " holds " + sectionNames(before) + " and " + std::string(newName) +
                         " holds " + sectionNames(after) + ": the files are not of one layout";
        diff.failure = std::move(failure);
        return diff;
    }
    // Equal name lists imply equal section counts, so after.sections[i] stays in range. Sections
    // are paired by position.
    for (std::size_t i = 0; i < before.sections.size(); ++i) {
        compareFields(before.sections[i], oldBytes, after.sections[i], newBytes, diff);
        compareUncovered(before.sections[i], oldBytes, after.sections[i], newBytes, diff);
    }
    return diff;
}

} // namespace mosaicor
