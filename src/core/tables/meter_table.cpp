#include "core/tables/meter_table.h"

#include "core/mbus/meter_config.h"

namespace mosaicor {
namespace {

// The meter window's OK: the stored nodes and variables as their checks take them, then the
// byte count against the area, with the budget the window reads.
TableCheck checkMeters(const Variant& variant, const std::filesystem::path& parGen, const std::filesystem::path& file) {
    TableCheck result;
    const MeterConfigRead read = readMeterConfig(file, variant);
    if (read.fault) {
        result.load.status = TableLoad::Status::Failed;
        result.load.fault = read.fault;
        return result;
    }
    result.load.status = read.exists ? TableLoad::Status::Loaded : TableLoad::Status::Missing;
    const MeterBudget budget = readMeterBudget(parGen, variant);
    result.fault = checkMeterConfig(read.config);
    if (!result.fault) result.fault = checkMeterBytes(read.config, variant, budget.autoCount);
    if (auto warning = meterBytesWarning(read.config, variant, budget)) result.warnings.push_back(std::move(*warning));
    return result;
}

} // namespace

const TableType kMeterTableType{
    .file = ProjectFile::MBus,
    .window = "TFMeter_Bus",
    .step = StepButton::MBus,
    .check = checkMeters,
};

} // namespace mosaicor
