/*
 * Turns a project's stored values into the texts its windows show, for the report and for
 * comparing two projects. Parameters are arranged for the variant and each element gets a caption
 * and a shown value. Fields sitting beside another borrow their row's caption, and the result is
 * grouped by window group in first-seen order. Tables are walked per type switched on by the
 * parameter file and loaded through a session, the CAN info access or the DeviceNet offsets; a
 * file that fails to load leaves a fault instead of grids. M-Bus meters are read on their own,
 * with codes turned into list texts.
 */
#include "core/report/shown_project.h"

#include <span>

#include "core/common/numbers.h"
#include "core/lang/language_table.h"
#include "core/mbus/meter_config.h"
#include "core/mbus/meter_lists.h"
#include "core/params/pargen.h"
#include "core/params/pargen_elements.h"
#include "core/params/pargen_fields.h"
#include "core/tables/area_map.h"
#include "core/tables/can_info_table.h"
#include "core/tables/devicenet_tables.h"
#include "core/tables/table_types.h"

namespace mosaicor {
namespace {

// Each "&&" loses one ampersand. Searching again from at + 1 skips the ampersand just kept, so
// "a&&b" becomes "a&b" and "&&&&" becomes "&&".
std::string withSingleAmpersands(std::string caption) {
    for (std::size_t at = caption.find("&&"); at != std::string::npos; at = caption.find("&&", at + 1))
        caption.erase(at, 1);
    return caption;
}

std::string onOff(bool on) { return on ? "on" : "off"; }

// The caption the window gives the field; empty when it has none.
std::string fieldCaption(const FieldSpec& spec, const ParGenArrangement& a, const LanguageTable& texts) {
    // The caption comes from one of five sources; an Entry caption with a negative entry stays
    // empty.
    std::string caption;
    switch (spec.captionFrom) {
    case CaptionFrom::Entry:
        if (spec.captionEntry >= 0) caption = texts.text(spec.captionEntry);
        break;
    case CaptionFrom::Fixed:
        caption = spec.fixedCaption;
        break;
    case CaptionFrom::Port:
        caption = texts.text(a.portLabelEntry);
        break;
    case CaptionFrom::Station:
        caption = texts.text(a.stationLabelEntry);
        break;
    case CaptionFrom::Polls:
        caption = texts.text(a.pollsLabelEntry);
        break;
    }
    // A working-mode field gets no second caption, because its value is already a language text
    // (see fieldValue).
    if (spec.secondCaptionEntry >= 0 && spec.kind != FieldKind::WorkingMode)
        caption += " " + texts.text(spec.secondCaptionEntry);
    return withSingleAmpersands(std::move(caption));
}

// The stored text as the field shows it.
std::string fieldValue(const ParGenElement& element, const ParGen& model, const LanguageTable& texts) {
    // The shown value is derived from the element's stored text, except for the SNMP version.
    const std::string stored = element.store(model);
    const FieldSpec& spec = element.field;
    switch (spec.kind) {
    case FieldKind::Check:
        // Only the stored text "1" shows "on"; an empty or any other text shows "off".
        return onOff(stored == "1");
    case FieldKind::WorkingMode:
        // One of two language entries is chosen by whether the stored text is "1".
        return withSingleAmpersands(texts.text(stored == "1" ? 96 : 95));
    case FieldKind::Version:
        // The version is taken from the model's SNMP version offset into the language table, not
        // from this element's stored text.
        return texts.text(981 + model.snmp.version);
    case FieldKind::List:
    case FieldKind::DmxDirection: {
        // The stored text is a position into the field's items. With three items, "2" shows
        // items[2], while "5", "-1" or a non-number shows the stored text itself.
        const auto position = parseDecimal32(stored);
        if (position && *position >= 0 && static_cast<std::size_t>(*position) < spec.items.size())
            return spec.items[static_cast<std::size_t>(*position)];
        return stored;
    }
    default:
        return stored;
    }
}

// Captions and values of the elements, those of fields beside another on their row's caption.
std::vector<ShownParameter> describeElements(const ParGen& model, Variant variant, const LanguageTable& texts,
                                             bool shownOnly, std::vector<ParGroup>* groups = nullptr) {
    // The arrangement decides which second group is on screen, the port, station and poll labels,
    // and the show rules.
    const ParGenArrangement a = arrangeParGen(variant, model);
    std::vector<ShownParameter> shown;
    // Points to the element last pushed onto shown. Elements that are skipped never update it.
    const ParGenElement* previous = nullptr;
    for (const ParGenElement& element : parGenElements(variant)) {
        const FieldSpec& spec = element.field;
        // The version list stands for its flag elements.
        if (spec.kind == FieldKind::VersionFlag) continue;
        // Only Ethernet fields and those of the arrangement's second group can be visible, and
        // their show rule must also pass.
        const bool visible = spec.kind != FieldKind::None &&
                             (element.group == ParGroup::Ethernet || element.group == a.second) &&
                             fieldShown(spec.show, element.group, a);
        // storedParameters passes false, so hidden fields are kept along with their captions.
        if (shownOnly && !visible) continue;
        ShownParameter parameter{element.name, fieldCaption(spec, a, texts), fieldValue(element, model, texts),
                                 nullptr};
        // Only a field placed beside another, not an anchor, and without its own caption borrows a
        // caption.
        const bool beside = spec.placement == Placement::Beside && !spec.anchor && parameter.caption.empty();
        // It takes the caption of the field just before it. Two address octets are joined by ".";
        // other pairs by a space. Four octet fields thus read as one row a.b.c.d.
        if (beside && previous && !shown.empty() && shown.back().element == previous->name) {
            parameter.caption = shown.back().caption;
            const bool octets = spec.kind == FieldKind::Octet && previous->field.kind == FieldKind::Octet;
            parameter.joiner = octets ? "." : " ";
        }
        // A check box standing where its row's label would (the gateway's) names that row.
        if (spec.placement == Placement::RowLabel)
            for (auto row = shown.rbegin(); row != shown.rend() && row->caption.empty(); ++row) {
                row->caption = parameter.caption;
                if (!row->joiner) break;
            }
        shown.push_back(std::move(parameter));
        if (groups) groups->push_back(element.group);
        previous = &element;
    }
    // Runs last, so the captions filled from a row label take precedence over element names.
    for (ShownParameter& parameter : shown)
        if (parameter.caption.empty()) parameter.caption = parameter.element;
    return shown;
}

// Headers are made only for stored columns, in column order, matching the cells shownGrid
// collects. A missing entry or empty text falls back to the column's attribute name.
std::vector<std::string> headersOf(const Grid& grid, const LanguageTable& texts) {
    std::vector<std::string> headers;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ColumnSpec& column = grid.column(c);
        if (!column.stored) continue;
        const std::string& title = column.headerEntry >= 0 ? texts.text(column.headerEntry) : std::string();
        headers.push_back(title.empty() ? column.attribute : withSingleAmpersands(title));
    }
    return headers;
}

// Compares every column, stored or not; one differing cell makes the row count as set.
bool atReset(const Grid& grid, int row) {
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.cell(row, c) != grid.column(c).resetValue) return false;
    return true;
}

// Rows are numbered from 1 through tableEnd inclusive, as the window numbers them.
ShownGrid shownGrid(const Grid& grid, const LanguageTable& texts, bool enabledOnly) {
    ShownGrid shown{grid.spec().section, headersOf(grid, texts), {}};
    const int end = grid.tableEnd();
    for (int row = 1; row <= end; ++row) {
        const bool enabled = grid.rowEnabled(row);
        // A grid without a key column has fixed rows, so an untouched row is dropped only there.
        if (enabledOnly && (!enabled || (grid.spec().keyColumn < 0 && atReset(grid, row)))) continue;
        ShownRow cells{row, enabled, {}};
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).stored) cells.cells.push_back(grid.cell(row, c));
        shown.rows.push_back(std::move(cells));
    }
    return shown;
}

// The info windows: per frame of the frame table, its length and the area byte of each
// frame byte ("none" where it maps none).
void showCanInfo(ShownTable& table, const Project& project, CanDirection direction) {
    // The parameter file is needed alongside the table file. On failure the fault is recorded and
    // no grid is added.
    CanInfoAccess info(project.variant, direction);
    const TableLoad load = info.show(project.file(ProjectFile::ParGen), project.file(table.type->file));
    if (load.failed()) {
        table.unreadable = load.fault;
        return;
    }
    // The columns are Cob_Id, Dimension, then B1 up to B followed by kCanFrameBytes. Each row
    // holds the frame's COB id, its Dim, and per byte its text, or an empty cell when the byte is
    // not in use.
    ShownGrid grid{{}, {"Cob_Id", "Dimension"}, {}};
    for (int byte = 1; byte <= kCanFrameBytes; ++byte) grid.headers.push_back("B" + std::to_string(byte));
    for (int frame = 0; frame < info.frameCount(); ++frame) {
        ShownRow row{frame + 1, true, {info.cobIds()[static_cast<std::size_t>(frame)]}};
        row.cells.push_back(std::to_string(info.frame(frame).Dim));
        for (int byte = 1; byte <= kCanFrameBytes; ++byte)
            row.cells.push_back(info.byteInUse(frame, byte) ? info.byteText(frame, byte) : std::string());
        grid.rows.push_back(std::move(row));
    }
    table.grids.push_back(std::move(grid));
}

// The Define Offset window: per slave and direction, the bytes given an area byte or a mnemonic.
void showDeviceNetOffsets(ShownTable& table, const Project& project) {
    // Both the network file and the offsets file are loaded; the first part that fails is recorded
    // and ends the table.
    DeviceNetOffsets offsets(project.variant);
    const DeviceNetOffsetLoad load = offsets.show(project.file(ProjectFile::ParGen),
                                                  project.file(ProjectFile::DNetMNet), project.file(table.type->file));
    for (const TableLoad* part : {&load.network, &load.offsets})
        if (part->failed()) {
            table.unreadable = part->fault;
            return;
        }
    // Numbers rows across all slaves within one direction. It is reset before the next direction,
    // so each grid counts from 1.
    int number = 0;
    for (const auto& [section, direction] :
         {std::pair{"ByteIN", &DeviceNetSlave::in}, {"ByteOUT", &DeviceNetSlave::out}}) {
        ShownGrid grid{section, {"ID", "Byte", "Offset", "Mnemonic"}, {}};
        // The pointer to member picks the slave's in or out bytes. Only bytes with a change are
        // listed.
        for (const DeviceNetSlave& slave : offsets.slaves())
            for (const auto& [index, byte] : (slave.*direction).changed())
                grid.rows.push_back(
                    {++number, true, {slave.idText, std::to_string(index), byte.offset, byte.mnemonic}});
        number = 0;
        table.grids.push_back(std::move(grid));
    }
}

// An index outside the list, negative or too large, is shown as its number. With five items, index
// 7 shows "7".
std::string listText(std::span<const std::string_view> list, std::int64_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        return std::string(list[static_cast<std::size_t>(index)]);
    return std::to_string(index);
}

std::string yesNo(bool on) { return on ? "Y" : "N"; }

} // namespace

// A negative caption entry means the button's fixed caption is used instead of a language text.
std::string stepCaption(StepButton button, const LanguageTable& texts) {
    const StepButtonInfo& info = stepButtonInfo(button);
    return withSingleAmpersands(info.captionEntry < 0 ? std::string(info.fixedCaption) : texts.text(info.captionEntry));
}

// groupOf runs parallel to parameters, one group per kept element. Groups are created on the first
// parameter that carries them, so their order follows the elements.
std::vector<ShownParameterGroup> shownParameters(const ParGen& model, Variant variant, const LanguageTable& texts) {
    std::vector<ParGroup> groupOf;
    std::vector<ShownParameter> parameters = describeElements(model, variant, texts, true, &groupOf);
    const ParGenArrangement a = arrangeParGen(variant, model);
    std::vector<ShownParameterGroup> groups;
    std::vector<ParGroup> order;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        std::size_t g = 0;
        while (g < order.size() && order[g] != groupOf[i]) ++g;
        if (g == order.size()) {
            order.push_back(groupOf[i]);
            groups.push_back({withSingleAmpersands(texts.text(groupTitleEntry(groupOf[i], a))), {}});
        }
        groups[g].parameters.push_back(std::move(parameters[i]));
    }
    return groups;
}

// Includes hidden fields; only VersionFlag elements are left out, as the version list stands for
// them.
std::vector<ShownParameter> storedParameters(const ParGen& model, Variant variant, const LanguageTable& texts) {
    return describeElements(model, variant, texts, false);
}

// Which table types count is decided from the parameter file. M-Bus is left to shownMeters.
std::vector<ShownTable> shownTables(const Project& project, const LanguageTable& texts, bool enabledOnly) {
    std::vector<ShownTable> tables;
    const std::filesystem::path parGen = project.file(ProjectFile::ParGen);
    for (const TableType* type : enabledTableTypes(project.variant, parGen)) {
        if (type->file == ProjectFile::MBus) continue;
        ShownTable table{type, tableName(*type), stepCaption(type->step, texts), {}, std::nullopt};
        // A type with no session that is neither CAN info nor DeviceNet offsets gets a table with
        // no grids and no fault.
        if (type->session) {
            const auto session = type->session(project.variant);
            const TableLoad load = session->show(parGen, project.file(type->file));
            if (load.failed())
                table.unreadable = load.fault;
            else
                for (int g = 0; g < session->table().gridCount(); ++g)
                    table.grids.push_back(shownGrid(session->table().grid(g), texts, enabledOnly));
        } else if (type->file == ProjectFile::CanRecInfo || type->file == ProjectFile::CanSendInfo) {
            showCanInfo(table, project,
                        type->file == ProjectFile::CanRecInfo ? CanDirection::Receive : CanDirection::Send);
        } else if (type->file == ProjectFile::DNetMDefOff) {
            showDeviceNetOffsets(table, project);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// An empty M-Bus path means the variant has no meters. The result is then not present and carries
// no fault.
ShownMeters shownMeters(const Project& project) {
    ShownMeters shown;
    const std::filesystem::path file = project.file(ProjectFile::MBus);
    shown.present = !file.empty();
    if (!shown.present) return shown;
    const MeterConfigRead read = readMeterConfig(file, project.variant);
    if (read.fault) {
        shown.unreadable = read.fault;
        return shown;
    }
    // Meters are numbered from 1 in file order, and variables from 1 within each meter.
    int number = 0;
    for (const TNodo& node : read.config.Nodi_List) {
        ShownMeter meter{++number, {}, {}};
        // A Node_ID_Type of 1 shows "secondary" and any other value "primary". A Var_List_Type of
        // 1 shows "position", otherwise "type". "Frames" shows Cut_After + 1, so 0 shows "1".
        meter.fields = {{"Description", node.Description},
                        {"Enable", yesNo(node.Enable)},
                        {"Addressing", node.Node_ID_Type == 1 ? "secondary" : "primary"},
                        {"Address", std::to_string(node.address())},
                        {"Variables by", node.Var_List_Type == 1 ? "position" : "type"},
                        {"Send SND_NKE", yesNo(node.Send_SNK != 0)},
                        {"Reset application", yesNo(node.Reset_App != 0)},
                        {"Frames", std::to_string(node.Cut_After + 1)}};
        int v = 0;
        for (const TVariabile& variable : node.Var_List)
            meter.variables.push_back(
                {++v,
                 {{"Description", variable.Description},
                  {"Enable", yesNo(variable.Enable)},
                  {"Type of data", listText(meterTypeOfDataList(), variable.Type_Of_Data)},
                  {"Function", listText(meterFunctionFieldList(), variable.Function_Field)},
                  {"Dimension", listText(meterDimensionList(), variable.Dimension)},
                  {"Unit", std::to_string(variable.Unita)},
                  {"Storage number", std::to_string(variable.Storage_Number)},
                  {"Tariff", std::to_string(variable.Tariff)},
                  {"VIFE", listText(meterVifeList(), variable.VIFE)},
                  {"VIF ASCII", variable.VIF_ASCII},
                  {"Length", std::to_string(variable.Length)},
                  {"Position", std::to_string(variable.Position)},
                  {"Post operation", listText(meterPostOperationList(), variable.Post_Operation)}}});
        shown.meters.push_back(std::move(meter));
    }
    return shown;
}

} // namespace mosaicor
