/*
 * Builds the configuration of the DMX converters in two parts: fixed defaults and PROFINET values
 * in the shared Aux_Param_Block, and one default byte for each of the 512 DMX channels in the
 * family's own records. buildDmx loads the parameter texts and the default-values table and
 * returns the first load failure before it changes any record. It then resets both parts, fills
 * them from the texts and the table, and the family's single section writes the channel bytes.
 */
#include "core/image/dmx_image.h"

#include "core/image/param_fields.h"
#include "core/tables/dmx_table.h"

namespace mosaicor {
namespace {

// The defaults are written before the texts are checked, so a project without parameter texts
// still gets a complete block.
void readDmxParameters(const ParameterTexts& texts, BlockRecord& aux) {
    namespace f = auxField;
    aux.put(f::kPort, 5000);
    for (const BankField& field : {f::kMode96, f::kMode97, f::kMode98, f::kMode99}) aux.put(field, 0);
    aux.put(f::kTcpPort, 0);
    for (const BankField& field : {f::kDmxWord468, f::kDmxWord470, f::kDmxWord472}) aux.put(field, 0);
    aux.put(f::kDmxValuesAddress, 0x68800);
    if (!texts.exists()) return;
    putAddressBlock(aux, f::kAddress, readProfinetAddress(texts));
    aux.putText(f::kStationName, stationName(texts));
    // The DMX direction: the channels are the PROFINET input area, or its output area.
    if (texts.number("DMX_TYPE", 1) != 0) {
        const std::uint32_t channels = word(texts.number("PROFINET_NB_IN", 512));
        aux.put(f::kInputBytes, channels);
        aux.put(f::kDmxInputChannels, channels);
        aux.put(f::kOutputBytes, 1);
    } else {
        const std::uint32_t channels = word(texts.number("PROFINET_NB_OUT", 1));
        aux.put(f::kOutputBytes, channels);
        aux.put(f::kDmxOutputChannels, channels);
        aux.put(f::kInputBytes, 1);
    }
}

// The k-th child of the root is channel k; a line has 512 channels, so the rows after them
// are not read.
void readDmxValues(const TableData& table, DmxRecords& own) {
    const std::vector<TableRow>& rows = table.rootRows();
    static constexpr std::string_view kFields[] = {kDmxAttributes[dmx_column::DefaultValue]};
    // Stops at whichever runs out first, the rows or the 512 channels. With 3 rows, channels 3 to
    // 511 keep the 0 that buildDmx put there.
    for (std::size_t i = 0; i < rows.size() && i < kDmxChannels; ++i) {
        const RowReader row(rows[i], fieldNames<kFields>, projectFileName(ProjectFile::DmxDefaultValues), {},
                            static_cast<int>(i + 1));
        // The cast keeps only the low byte, so a cell holding 300 is stored as 44.
        own.values[i] = static_cast<std::uint8_t>(row.number(0, 0));
    }
}

std::optional<BuildFailure> buildDmx(const Variant&, const ProjectPaths& files, ImageRecords& records) {
    ParameterLoad parGen = loadParameters(files);
    if (parGen.failure) return parGen.failure;
    TableLoadResult values = loadTable(files, ProjectFile::DmxDefaultValues);
    if (values.failure) return values.failure;
    auto& own = records.family<DmxRecords>();
    initAuxBlock(records.aux);
    // The compiler keeps family records from one build to the next, so without this reset a
    // shorter table would leave the previous build's values in the trailing channels.
    own.values.fill(0);
    readDmxParameters(parGen.texts, records.aux);
    readDmxValues(values.table, own);
    return std::nullopt;
}

std::size_t putDmxValues(ImageBuffer& buffer, std::size_t position, ImageRecords& records) {
    ImageWriter writer(buffer, position);
    // Writes all 512 bytes whatever the table held and returns the position just after them.
    writer.putBytes(records.family<DmxRecords>().values);
    return writer.position();
}

constexpr FamilySection kSections[] = {{Section::DmxDefaultValues, putDmxValues}};

} // namespace

// The factory gives the compiler a fresh DmxRecords the first time this family is built.
const ImageFamily kDmxImage{
    [] { return std::unique_ptr<FamilyRecords>(std::make_unique<DmxRecords>()); },
    buildDmx,
    kSections,
};

} // namespace mosaicor
