/*
 * Reads the Modbus master access file into polls, numbered in the order modbusPollRows gives, each
 * keeping its cells as text. It also renders one poll as a sentence in the current language,
 * choosing read or write column titles by the poll's direction.
 */
#include "core/tables/advanced_polls.h"

#include "core/common/xml_file.h"
#include "core/lang/language_table.h"
#include "core/tables/modbus_master_table.h"

namespace mosaicor {
namespace {

// Language entries of a description: direction, then the column titles of its grid.
struct DescriptionEntries {
    // Every member is a language entry number.
    int direction, slaveId, type, address, nPoint, mnemonic;
};
constexpr DescriptionEntries kReadEntries{849, 256, 257, 258, 259, 264};
constexpr DescriptionEntries kWriteEntries{850, 266, 267, 268, 269, 275};

} // namespace

PollListRead readPollList(const std::filesystem::path& accessFile) {
    auto document = std::make_shared<pugi::xml_document>();
    const XmlLoad load = loadXmlFile(accessFile, *document);
    // A missing file yields an empty list with no failure. Any other load failure yields an empty
    // list carrying the fault.
    if (load.missing()) return {};
    if (!load.ok()) return {{}, load.fault};
    PollListRead read;
    for (const PollRow& row : modbusPollRows(TableData::fromDocument(document))) {
        // Reads the attribute named for the column; a missing attribute gives an empty text.
        const auto cell = [&row](modbus_write::Column column) {
            return std::string(row.node.attribute(kModbusAttributes[column].data()).value());
        };
        read.polls.push_back({row.write, cell(modbus_write::SlaveId), cell(modbus_write::Type),
                              cell(modbus_write::Address), cell(modbus_write::NPoint), cell(modbus_write::Mnemonic)});
    }
    return read;
}

std::string pollDescription(const ModbusPoll& poll, const LanguageTable& texts) {
    const DescriptionEntries& e = poll.write ? kWriteEntries : kReadEntries;
    // Every part ends with "; ", so the text always ends with a trailing separator.
    std::string text = texts.text(e.direction) + "; ";
    const auto field = [&](int entry, const std::string& value) { text += texts.text(entry) + " = " + value + "; "; };
    field(e.slaveId, poll.slaveId);
    field(e.type, poll.type);
    field(e.address, poll.address);
    field(e.nPoint, poll.nPoint);
    field(e.mnemonic, poll.mnemonic);
    return text;
}

} // namespace mosaicor
