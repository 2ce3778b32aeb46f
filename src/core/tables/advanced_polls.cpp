#include "core/tables/advanced_polls.h"

#include "core/lang/language_table.h"
#include "core/tables/modbus_master_table.h"
#include "core/variant/variant.h"

namespace mosaicor {
namespace {

// Language entries of a description: direction, then the column titles of its grid.
struct DescriptionEntries {
    int direction, slaveId, type, address, nPoint, mnemonic;
};
constexpr DescriptionEntries kReadEntries{849, 256, 257, 258, 259, 264};
constexpr DescriptionEntries kWriteEntries{850, 266, 267, 268, 269, 275};

} // namespace

PollList pollListOf(const GridTable& accessTable) {
    PollList polls;
    const auto add = [&polls](const Grid& grid, bool write, int slaveId, int type, int address, int nPoint,
                              int mnemonic) {
        const int end = grid.tableEnd();
        for (int row = 1; row <= end; ++row)
            if (grid.rowEnabled(row))
                polls.push_back({write, grid.cell(row, slaveId), grid.cell(row, type), grid.cell(row, address),
                                 grid.cell(row, nPoint), grid.cell(row, mnemonic)});
    };
    add(accessTable.grid(kModbusReadGrid), false, modbus_read::SlaveId, modbus_read::Type, modbus_read::Address,
        modbus_read::NPoint, modbus_read::Mnemonic);
    add(accessTable.grid(kModbusWriteGrid), true, modbus_write::SlaveId, modbus_write::Type, modbus_write::Address,
        modbus_write::NPoint, modbus_write::Mnemonic);
    return polls;
}

PollListRead readPollList(const Variant& variant, const std::filesystem::path& accessFile) {
    GridTable table(modbusMasterTableSpec(variant));
    const TableLoad load = table.load(accessFile);
    if (load.failed()) return {{}, load.fault};
    return {pollListOf(table), {}};
}

std::string pollDescription(const ModbusPoll& poll, const LanguageTable& texts) {
    const DescriptionEntries& e = poll.write ? kWriteEntries : kReadEntries;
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
