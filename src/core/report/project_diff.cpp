/*
 * Compares two projects part by part, each pass reading both sides itself: the communication
 * parameters, then the table rows, then the meters and their variables, all appending to one
 * ProjectDiff. A part whose file cannot be read on either side adds its faults to unreadable and
 * is left out of the comparison. Rows, meters and variables are matched by number through
 * pairByNumber. A number on both sides yields the fields that differ, and a number on one side
 * yields every field as added or removed.
 */
#include "core/report/project_diff.h"

#include <algorithm>
#include <map>

#include "core/params/pargen.h"
#include "core/report/shown_project.h"

namespace mosaicor {
namespace {

// The fields that differ between two lists of the same captions in the same order.
std::vector<ValueChange> changedFields(const std::vector<std::string>& captions, const std::vector<std::string>& before,
                                       const std::vector<std::string>& after) {
    std::vector<ValueChange> changes;
    // Stops at the shortest of the three lists, so values beyond the captions or beyond the other
    // side are not compared.
    for (std::size_t i = 0; i < captions.size() && i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) changes.push_back({captions[i], before[i], after[i]});
    return changes;
}

// Every field of an added or removed row or meter, on its side.
std::vector<ValueChange> allFields(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                                   bool added) {
    std::vector<ValueChange> fields;
    for (std::size_t i = 0; i < captions.size() && i < values.size(); ++i) {
        // An added item puts its values in newValue and leaves oldValue empty; a removed one does
        // the reverse.
        ValueChange field{captions[i], std::nullopt, std::nullopt};
        (added ? field.newValue : field.oldValue) = values[i];
        fields.push_back(std::move(field));
    }
    return fields;
}

// Pairs the items of two lists by number: `compare` for both, `one` for an item of one side.
template <class Item, class Both, class One>
void pairByNumber(const std::vector<Item>& before, const std::vector<Item>& after, Both compare, One one) {
    // The map visits numbers in ascending order, so changes come out sorted by number; of two
    // items with one number on the same side, only the one met last is kept.
    std::map<int, std::pair<const Item*, const Item*>> byNumber;
    for (const Item& item : before) byNumber[item.number].first = &item;
    for (const Item& item : after) byNumber[item.number].second = &item;
    for (const auto& [number, pair] : byNumber) {
        // The bool passed to `one` is true when the lone item is on the new side.
        if (pair.first && pair.second)
            compare(*pair.first, *pair.second);
        else
            one(pair.first ? *pair.first : *pair.second, pair.second != nullptr);
    }
}

void diffParameters(const Project& a, const Project& b, const LanguageTable& texts, ProjectDiff& diff) {
    const ParGenReadResult before = readParGen(a.file(ProjectFile::ParGen), a.variant);
    const ParGenReadResult after = readParGen(b.file(ProjectFile::ParGen), b.variant);
    for (const ParGenReadResult* read : {&before, &after})
        if (read->fault) diff.unreadable.push_back(*read->fault);
    // Both faults are recorded before giving up, so one diff can list two unreadable parameter
    // files.
    if (before.fault || after.fault) return;
    const std::vector<ShownParameter> old = storedParameters(before.model, a.variant, texts);
    const std::vector<ShownParameter> now = storedParameters(after.model, b.variant, texts);
    // The two shown lists are compared by position; a change takes its element from the old side
    // and its caption from the new.
    for (std::size_t i = 0; i < old.size() && i < now.size(); ++i)
        if (old[i].value != now[i].value)
            diff.parameters.push_back({old[i].element, {now[i].caption, old[i].value, now[i].value}});
}

std::vector<std::string> fieldCaptions(const std::vector<ShownField>& fields) {
    std::vector<std::string> captions;
    for (const ShownField& field : fields) captions.push_back(field.caption);
    return captions;
}
std::vector<std::string> fieldValues(const std::vector<ShownField>& fields) {
    std::vector<std::string> values;
    for (const ShownField& field : fields) values.push_back(field.value);
    return values;
}

void diffTables(const Project& a, const Project& b, const LanguageTable& texts, ProjectDiff& diff) {
    const std::vector<ShownTable> before = shownTables(a, texts, false);
    const std::vector<ShownTable> after = shownTables(b, texts, false);
    // A table one side has switched off compares as empty.
    const auto find = [](const std::vector<ShownTable>& tables, const TableType* type) -> const ShownTable* {
        const auto found =
            std::find_if(tables.begin(), tables.end(), [&](const ShownTable& t) { return t.type == type; });
        return found == tables.end() ? nullptr : &*found;
    };
    std::vector<const TableType*> types;
    // Every table type on either side, in the order met, old side first.
    for (const auto* side : {&before, &after})
        for (const ShownTable& table : *side)
            if (std::find(types.begin(), types.end(), table.type) == types.end()) types.push_back(table.type);
    for (const TableType* type : types) {
        const ShownTable* old = find(before, type);
        const ShownTable* now = find(after, type);
        bool readable = true;
        for (const ShownTable* table : {old, now})
            if (table && table->unreadable) {
                diff.unreadable.push_back(*table->unreadable);
                readable = false;
            }
        // If either side's file is unreadable, the table is skipped, not compared against the
        // readable side.
        if (!readable) continue;
        // Grids and headers come from the old side when it has the table, else from the new; a
        // side without the table or that grid gives no rows, so the other side's rows all come out
        // added or removed.
        const ShownTable& shape = old ? *old : *now;
        for (std::size_t g = 0; g < shape.grids.size(); ++g) {
            const ShownGrid& grid = shape.grids[g];
            static const std::vector<ShownRow> kNoRows;
            const auto& oldRows = old && g < old->grids.size() ? old->grids[g].rows : kNoRows;
            const auto& newRows = now && g < now->grids.size() ? now->grids[g].rows : kNoRows;
            pairByNumber(
                oldRows, newRows,
                [&](const ShownRow& x, const ShownRow& y) {
                    auto cells = changedFields(grid.headers, x.cells, y.cells);
                    if (!cells.empty())
                        diff.rows.push_back(
                            {ChangeKind::Changed, shape.name, grid.section, x.number, std::move(cells)});
                },
                [&](const ShownRow& row, bool added) {
                    diff.rows.push_back({added ? ChangeKind::Added : ChangeKind::Removed, shape.name, grid.section,
                                         row.number, allFields(grid.headers, row.cells, added)});
                });
        }
    }
}

void diffMeters(const Project& a, const Project& b, ProjectDiff& diff) {
    const ShownMeters before = shownMeters(a);
    const ShownMeters after = shownMeters(b);
    for (const ShownMeters* side : {&before, &after})
        if (side->unreadable) diff.unreadable.push_back(*side->unreadable);
    if (before.unreadable || after.unreadable) return;
    const auto whole = [&](int meter, int variable, const std::vector<ShownField>& fields, bool added) {
        diff.meters.push_back({added ? ChangeKind::Added : ChangeKind::Removed, meter, variable,
                               allFields(fieldCaptions(fields), fieldValues(fields), added)});
    };
    pairByNumber(
        before.meters, after.meters,
        [&](const ShownMeter& x, const ShownMeter& y) {
            auto fields = changedFields(fieldCaptions(x.fields), fieldValues(x.fields), fieldValues(y.fields));
            // A meter's own fields are reported with variable 0.
            if (!fields.empty()) diff.meters.push_back({ChangeKind::Changed, x.number, 0, std::move(fields)});
            // Variables are paired only inside a meter both sides have; an added or removed meter
            // is reported by its own fields alone, with no entries for its variables.
            pairByNumber(
                x.variables, y.variables,
                [&](const ShownVariable& v, const ShownVariable& w) {
                    auto changed = changedFields(fieldCaptions(v.fields), fieldValues(v.fields), fieldValues(w.fields));
                    if (!changed.empty())
                        diff.meters.push_back({ChangeKind::Changed, x.number, v.number, std::move(changed)});
                },
                [&](const ShownVariable& v, bool added) { whole(x.number, v.number, v.fields, added); });
        },
        [&](const ShownMeter& meter, bool added) { whole(meter.number, 0, meter.fields, added); });
}

} // namespace

// Parameters, tables and meters append in this order, and their faults in unreadable follow the
// same order.
ProjectDiff diffProjects(const Project& oldProject, const Project& newProject, const LanguageTable& texts) {
    ProjectDiff diff;
    diffParameters(oldProject, newProject, texts, diff);
    diffTables(oldProject, newProject, texts, diff);
    diffMeters(oldProject, newProject, diff);
    return diff;
}

} // namespace mosaicor
