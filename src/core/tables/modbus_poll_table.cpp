/*
 * Holds the poll column layout and the row check that Modbus poll grids share.
 * appendModbusPollColumns adds the columns in write-grid order and skips On Change and Force F16
 * for a read grid; the name indexes stay fixed while the column positions shift. checkModbusPoll
 * tests one row in a fixed order and returns the first fault, tagged with the column it belongs
 * to, using the column numbers and bounds in ModbusRowRules.
 */
#include "core/tables/modbus_poll_table.h"

#include <string>
#include <string_view>

#include "core/common/numbers.h"
#include "core/common/text.h"

namespace mosaicor {
namespace {

// The 64-bit bounds let areaBytes - 1 and 100000000 be compared without narrowing.
bool inRange(std::int32_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

} // namespace

void appendModbusPollColumns(std::vector<ColumnSpec>& columns, ModbusPollAttributes names, const ModbusPollTexts& texts,
                             bool write, int positions, ChoiceList formatChoices, bool formatStored) {
    // Indexes follow the write order, so a read grid skips names 5 and 12.
    const auto name = [&](std::size_t index) { return names[index]; };
    columns.push_back(textColumn(name(0), texts.slaveId));
    columns.push_back(
        listColumn(name(1), texts.type,
                   write ? ChoiceList::texts({"Coil Status", "Holding Register"})
                         : ChoiceList::texts({"Coil Status", "Input Status", "Holding Register", "Input Register"})));
    columns.push_back(textColumn(name(2), texts.address));
    columns.push_back(textColumn(name(3), texts.nPoint));
    columns.push_back(textColumn(name(4), texts.pollTime));
    if (write) columns.push_back(checkBoxColumn(name(5), texts.onChange, std::nullopt));
    columns.push_back(textColumn(name(6), texts.maxError));
    columns.push_back(listColumn(name(7), texts.position, ChoiceList::numbers(positions)));
    columns.push_back(listColumn(name(8), texts.bit, ChoiceList::numbers(8)));
    columns.push_back(checkBoxColumn(name(9), texts.swap, "N"));
    columns.push_back(checkBoxColumn(name(10), texts.swapWord, "N"));
    // A missing attribute reads as "Byte"; when formatStored is false the column is not written to
    // the file.
    ColumnSpec format = listColumn(name(11), texts.formatSnmp, std::move(formatChoices));
    format.absentValue = "Byte";
    format.stored = formatStored;
    columns.push_back(std::move(format));
    if (write) columns.push_back(checkBoxColumn(name(12), texts.forceF16, "N"));
    columns.push_back(textColumn(name(13), texts.mnemonic));
}

std::optional<Fault> checkModbusPoll(const Grid& grid, int row, const ModbusRowRules& rules, std::int32_t areaBytes,
                                     bool formatRequired) {
    const ModbusPollTexts& t = rules.texts;
    const auto number = [&](int column) { return numericCell(grid.cell(row, column)); };

    if (!inRange(number(rules.slaveIdColumn), rules.minSlaveId, rules.maxSlaveId))
        return Fault::message(t.faultSlaveId).at(rules.slaveIdColumn);
    const std::string& type = grid.cell(row, rules.typeColumn);
    if (type.empty()) return Fault::message(t.faultType).at(rules.typeColumn);
    if (!inRange(number(rules.addressColumn), 0, 65535)) return Fault::message(t.faultAddress).at(rules.addressColumn);

    // Type is compared trimmed and without case; Coil Status is always bits, and Input Status only
    // when the rules say so.
    const std::string_view kind = trimBlanks(type);
    const bool bits =
        sameIgnoringCase(kind, "COIL STATUS") || (rules.inputStatusIsBits && sameIgnoringCase(kind, "INPUT STATUS"));
    const std::int32_t maxPoints = bits ? rules.maxBitPoints : rules.maxRegisterPoints;
    const std::int32_t points = number(rules.nPointColumn);
    if (!inRange(points, 1, maxPoints)) return boundFault(t.faultNPoint, maxPoints).at(rules.nPointColumn);
    if (!inRange(number(rules.pollTimeColumn), rules.minPollTime, 100000000))
        return Fault::message(t.faultPollTime).at(rules.pollTimeColumn);
    if (!inRange(number(rules.maxErrorColumn), 0, 100000000))
        return Fault::message(t.faultMaxError).at(rules.maxErrorColumn);

    // With areaBytes 1024, Position must lie in 0 to 1023.
    const std::int64_t lastPosition = static_cast<std::int64_t>(areaBytes) - 1;
    const std::int32_t position = number(rules.positionColumn);
    if (!inRange(position, 0, lastPosition)) return boundFault(t.faultPosition, lastPosition).at(rules.positionColumn);

    std::int64_t lastByte;
    if (bits) {
        const std::string& bit = grid.cell(row, rules.bitColumn);
        if (bit.empty()) return Fault::message(t.faultBit).at(rules.bitColumn);
        const std::int64_t startBit = parseInt32(bit).value_or(0);
        // Bits pack eight to a byte: position 10, start bit 3 and 16 points end at byte 10 + 18 /
        // 8 = 12; a Bit cell that is not a number counts as 0.
        lastByte = position + (points + startBit - 1) / 8;
    } else {
        // Registers are two bytes: position 10 with 3 points ends at byte 15.
        lastByte = position + 2 * static_cast<std::int64_t>(points) - 1;
    }
    // Overflowing the area is reported on NPoint, the value most likely to need shrinking.
    if (lastByte >= areaBytes) return Fault::message(t.faultTooManyBytes).at(rules.nPointColumn);

    if (formatRequired) {
        const std::string& format = grid.cell(row, rules.formatSnmpColumn);
        // The read rules trim blanks first; the write rules treat a blank-only cell as chosen.
        if (rules.trimFormatSnmp ? trimBlanks(format).empty() : format.empty())
            return Fault::message(t.faultFormatSnmp).at(rules.formatSnmpColumn);
    }
    return std::nullopt;
}

} // namespace mosaicor
