/*
 * Describes the DMX Default Value table: one row per channel, holding a default value and a
 * mnemonic. The row count comes from PROFINET_NB_IN in ParGen.xml. show sets the row count,
 * clamped to 0 .. 512, before loading the file, so the file's rows fill only that many. check
 * requires every default value to lie in 0 .. 255.
 */
#include "core/tables/dmx_table.h"

#include <algorithm>

#include "core/common/numbers.h"
#include "core/params/parameter_texts.h"

namespace mosaicor {

TableFileSpec dmxTableSpec(const Variant& variant) {
    GridSpec grid;
    grid.rowElement = "Row"; // rows directly in the root, no section
    grid.rowCount = kDmxMaxChannels;
    grid.rowFaultEntry = kMsgDmxRowError;
    ColumnSpec value = textColumn(kDmxAttributes[dmx_column::DefaultValue], 946, "0");
    // Resetting a row puts its value back to "0" rather than leaving it empty.
    value.resetValue = "0";
    grid.columns = {value, textColumn(kDmxAttributes[dmx_column::Mnemonic], 947, "")};
    return TableFileSpec{"DMX_Default_Values", std::string(variant.tableFileVersion()), -1, {grid}};
}

std::int32_t dmxChannelCount(const std::filesystem::path& parGen) {
    const ParameterLoad load = loadParameterTexts(parGen);
    // A ParGen.xml that fails to load gives all 512 channels.
    if (load.failure) return kDmxMaxChannels;
    return load.texts.number("PROFINET_NB_IN", kDmxMaxChannels);
}

std::optional<Fault> checkDmxTable(const GridTable& table) {
    const Grid& grid = table.grid(0);
    return checkGridRows(grid, [&](int row) -> std::optional<Fault> {
        const std::int32_t value = numericCell(grid.cell(row, dmx_column::DefaultValue));
        // E.g. 256 or -1 fails, placed on the row's value column.
        if (value < 0 || value > 255) return Fault::message(kMsgDmxValueRange).at(dmx_column::DefaultValue);
        return std::nullopt;
    });
}

DmxDefaultValues::DmxDefaultValues(const Variant& variant) : table_(dmxTableSpec(variant)) {}

TableLoad DmxDefaultValues::show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
    return show(dmxChannelCount(parGen), file);
}

TableLoad DmxDefaultValues::show(std::int32_t channels, const std::filesystem::path& file) {
    channels_ = channels;
    // A count of 0 or less leaves a table without rows, and the window says so. A DMX line
    // has 512 channels: a hand-edited larger count gets no more rows than that.
    table_.grid(0).setRowCount(std::clamp(channels, 0, kDmxMaxChannels));
    return table_.load(file);
}

const TableType kDmxTableType{
    .file = ProjectFile::DmxDefaultValues,
    .window = "TFDMXDefVal",
    .step = StepButton::DmxDefault,
    .check = checkTableAccess<DmxDefaultValues>,
    .session = makeTableSession<DmxDefaultValues>,
};

} // namespace mosaicor
