#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/area_map.h"
#include "core/tables/grid_table.h"
#include "core/tables/snmp_trap_table.h"
#include "core/tables/table_types.h"
#include "scratch_files.h"
#include "table_pick.h"

// A table file of any registered type (the first two bytes pick it). The rest holds the
// type's file, then ParGen.xml, then the variant's other table files, separated by "\n@@\n";
// the files the input does not reach are missing.
// The table is checked as its window's OK would, loaded into its window's model, saved and
// shown again, and put on the area map.

namespace {

using namespace mosaicor;

using mosaicor::fuzz::scratch;
using mosaicor::fuzz::write;

// The next section of the input into the file; once the input is used up, the file is missing.
void writeNextSection(std::string_view& rest, bool& more, const std::filesystem::path& file) {
    if (!more) {
        std::filesystem::remove(file);
        return;
    }
    const std::size_t separator = rest.find("\n@@\n");
    write(file, rest.substr(0, separator));
    more = separator != std::string_view::npos;
    rest = more ? rest.substr(separator + 4) : std::string_view();
}

// A row's cells as the file holds them: a box never ticked nor cleared is saved cleared.
std::vector<std::string> savedTexts(const Grid& grid, int row) {
    std::vector<std::string> texts = grid.rowTexts(row);
    for (int column = 0; column < grid.columnCount(); ++column) {
        std::string& text = texts[static_cast<std::size_t>(column)];
        if (grid.column(column).editor == EditorKind::CheckBox && text.empty()) text = kUnchecked;
    }
    return texts;
}

// The window saves what it holds and shows the saved file again: the same cells, the same text.
void expectSessionRoundTrip(const TableType& type, const Variant& variant, const std::filesystem::path& parGen,
                            const GridTable& table) {
    const std::string saved = table.serialize();
    const std::filesystem::path file = scratch() / "saved.xml";
    write(file, saved);
    const auto again = type.session(variant);
    if (again->show(parGen, file).failed()) std::abort();
    for (int g = 0; g < table.gridCount(); ++g)
        for (int row = 1; row <= table.grid(g).tableEnd(); ++row)
            if (savedTexts(table.grid(g), row) != again->table().grid(g).rowTexts(row)) std::abort();
    if (again->table().serialize() != saved) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto picked = pickTable(data[0], data[1]);
    if (!picked) return 0;
    const TableType& type = *picked->type;
    const Variant& variant = picked->variant;

    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::filesystem::path file = scratch() / projectFileName(type.file);
    const std::filesystem::path parGen = scratch() / projectFileName(ProjectFile::ParGen);
    bool more = true;
    writeNextSection(rest, more, file);
    writeNextSection(rest, more, parGen);
    for (const ProjectFile other : variant.tableFiles())
        if (other != type.file) writeNextSection(rest, more, scratch() / projectFileName(other));

    (void)type.check(variant, parGen, file);
    if (type.polledRows) (void)type.polledRows(file);
    if (type.enabled) (void)type.enabled(variant, parGen);
    if (!type.session) return 0;
    const auto session = type.session(variant);
    if (session->show(parGen, file).failed()) return 0;
    (void)session->check();
    const GridTable& table = session->table();
    for (int g = 0; g < table.gridCount(); ++g) (void)enabledRowNumbers(table.grid(g));
    std::vector<AreaRange> ranges;
    collectAreaUsage(type, variant, parGen, table, ranges);
    (void)buildAreaMap(std::move(ranges));
    expectSessionRoundTrip(type, variant, parGen, table);
    return 0;
}
