#include "core/tables/meter_table.h"

#include "core/mbus/meter_config.h"
#include "core/params/pargen.h"

namespace mosaicor {
namespace {

// The meter window's OK: the stored nodes and variables as their checks take them, then the
// byte count against the area.
TableCheck checkMeters(const Variant& variant, const std::filesystem::path& parGen, const std::filesystem::path& file) {
    TableCheck result;
    const MeterConfigRead read = readMeterConfig(file, variant);
    if (read.fault) {
        result.load.status = TableLoad::Status::Failed;
        result.load.fault = read.fault;
        return result;
    }
    result.load.status = read.exists ? TableLoad::Status::Loaded : TableLoad::Status::Missing;
    const ParGenReadResult parameters = readParGen(parGen, variant);
    const bool autoCount = parameters.status == ParGenStatus::Loaded && parameters.model.autoCalcBytes;
    result.fault = checkMeterConfig(read.config);
    if (!result.fault) result.fault = checkMeterBytes(read.config, variant, autoCount);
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
