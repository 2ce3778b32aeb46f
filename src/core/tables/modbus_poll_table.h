#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"
#include "core/variant/variant.h"

namespace mosaicor {

// What the Modbus master and Modbus TCP master access tables share: a read and a write grid
// of polls whose columns from Slave ID on are alike, the same row check, and the same window
// model. The TCP table puts the slave's address and port in front of them.

// Language entries of a grid's poll columns and of its faults in check order; -1 where the
// grid has no such column.
struct ModbusPollTexts {
    int slaveId, type, address, nPoint, pollTime, onChange, maxError, position, bit, swap, swapWord, formatSnmp,
        forceF16, mnemonic;
    int faultSlaveId, faultType, faultAddress, faultNPoint, faultPollTime, faultMaxError, faultPosition, faultBit,
        faultTooManyBytes, faultFormatSnmp;
};

// The attribute names of the poll columns, Slave_ID to Mnemonic, in write grid order.
using ModbusPollAttributes = std::span<const std::string_view, 14>;

// The poll columns of a grid from Slave ID to Mnemonic; a write grid has On Change and Force
// F16 too. Position lists `positions` bytes; Format SNMP is stored only where `formatStored`.
void appendModbusPollColumns(std::vector<ColumnSpec>& columns, ModbusPollAttributes names, const ModbusPollTexts& texts,
                             bool write, int positions, ChoiceList formatChoices, bool formatStored);

// How one grid's rows are checked.
struct ModbusRowRules {
    const ModbusPollTexts& texts;
    int slaveIdColumn, typeColumn, addressColumn, nPointColumn, pollTimeColumn, maxErrorColumn, positionColumn,
        bitColumn, formatSnmpColumn;
    std::int32_t minSlaveId, maxSlaveId;
    std::int32_t minPollTime;
    std::int32_t maxBitPoints;
    std::int32_t maxRegisterPoints;
    bool inputStatusIsBits;
    bool trimFormatSnmp;
};

// The checks of a poll from Slave ID on, in the window's order, against an area of
// `areaBytes`; Format SNMP must be chosen where `formatRequired`.
std::optional<Fault> checkModbusPoll(const Grid& grid, int row, const ModbusRowRules& rules, std::int32_t areaBytes,
                                     bool formatRequired);

// The model of an access window: its file with the limits the communication parameters set.
// `Limits` holds nByteIn (the read area), nByteOut (the write area) and selectTypeMap.
template <class Limits> class ModbusPollAccess {
public:
    // Show: limits from ParGen.xml, both grids reset, Position lists sized by the areas, then
    // the file loaded if it exists.
    TableLoad show(const std::filesystem::path& parGen, const std::filesystem::path& file) {
        return show(kind_->limits(variant_, parGen), file);
    }
    // The same with limits already known (tests, benchmarks).
    TableLoad show(const Limits& limits, const std::filesystem::path& file) {
        applyLimits(limits);
        return table_.load(file);
    }

    const Variant& variant() const { return variant_; }
    const Limits& limits() const { return limits_; }
    GridTable& table() { return table_; }
    const GridTable& table() const { return table_; }

    // Hide_Columns: whether the two Format SNMP columns are shown, and the window width.
    bool formatSnmpShown() const { return kind_->hasFormatSnmp(variant_) && limits_.selectTypeMap != 1; }
    int windowWidth() const {
        if (!kind_->hasFormatSnmp(variant_)) return kind_->width;
        return formatSnmpShown() ? kind_->widthWithFormat : kind_->widthWithoutFormat;
    }

    std::optional<Fault> check() const { return kind_->check(table_, variant_, limits_); }
    SaveResult save(const std::filesystem::path& file) const { return table_.save(file); }

    // What sets one table's model apart.
    struct Kind {
        TableFileSpec (*spec)(const Variant&);
        Limits (*limits)(const Variant&, const std::filesystem::path& parGen);
        std::optional<Fault> (*check)(const GridTable&, const Variant&, const Limits&);
        bool (*hasFormatSnmp)(const Variant&);
        int readPositionColumn, writePositionColumn;
        int width, widthWithFormat, widthWithoutFormat;
    };

protected:
    ModbusPollAccess(const Variant& variant, const Kind& kind)
        : kind_(&kind), variant_(variant), table_(kind.spec(variant)) {
        applyLimits(limits_);
    }

private:
    void applyLimits(const Limits& limits) {
        limits_ = limits;
        table_.grid(0).setChoices(kind_->readPositionColumn, ChoiceList::numbers(limits.nByteIn));
        table_.grid(1).setChoices(kind_->writePositionColumn, ChoiceList::numbers(limits.nByteOut));
    }

    const Kind* kind_;
    Variant variant_;
    Limits limits_;
    GridTable table_;
};

} // namespace mosaicor
