/*
 * Creates many configurations from one template: each row of a CSV devices file names a new
 * configuration and gives values for ParGen.xml elements or table cells named in the header.
 * FleetRun reads the template under its lock and parses the header into `columns_`, loading each
 * named table from the template. Each row is then copied into a numbered folder inside a hidden
 * staging folder and given its parameters, then its cells. It is checked, and it is optionally
 * built and given description files. createAll renames the staged folders into the projects
 * directory only when every row succeeded, or with --keep-going. The staging folder is then
 * removed and a report is printed.
 */
#include "cli/fleet_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <variant>

#include "cli/build_cmd.h"
#include "cli/check_cmd.h"
#include "cli/cli.h"
#include "cli/descr_files.h"
#include "cli/params_cmd.h"
#include "core/common/atomic_file.h"
#include "core/common/file_set.h"
#include "core/common/numbers.h"
#include "core/lang/language_table.h"
#include "core/mbus/decode_json.h"
#include "core/params/pargen.h"
#include "core/params/pargen_elements.h"
#include "core/project/project_lock.h"
#include "core/project/shell.h"
#include "core/report/project_check.h"
#include "core/tables/area_map.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"

namespace mosaicor {
namespace fs = std::filesystem;
namespace {

// Parsed command line: --build makes banks, --keep-going creates the rows that succeed despite
// failures, and --json switches the report to machine output.
struct Options {
    std::string templateName;
    fs::path devices;
    bool build = false;
    bool keepGoing = false;
    bool json = false;
    std::vector<DescrFile> descr; // in the order given, each once
};

// Returns nothing on an unknown "--" option, an empty argument, or anything other than exactly two
// positionals (template name, then devices file); a repeated description flag is kept once.
std::optional<Options> parseOptions(const std::vector<std::string>& args) {
    static constexpr std::pair<const char*, DescrFile> kDescrOptions[] = {
        {"--gsdml", DescrFile::Gsdml}, {"--gsd", DescrFile::Gsd}, {"--eds", DescrFile::Eds}, {"--mib", DescrFile::Mib}};
    Options options;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        const auto descr = std::find_if(std::begin(kDescrOptions), std::end(kDescrOptions),
                                        [&arg](const auto& option) { return arg == option.first; });
        if (descr != std::end(kDescrOptions)) {
            if (std::find(options.descr.begin(), options.descr.end(), descr->second) == options.descr.end())
                options.descr.push_back(descr->second);
        } else if (arg == "--build") {
            options.build = true;
        } else if (arg == "--keep-going") {
            options.keepGoing = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg.starts_with("--") || arg.empty()) {
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return std::nullopt;
    options.templateName = positional[0];
    options.devices = positional[1];
    return options;
}

// A table cell a column of the devices file sets.
struct CellColumn {
    // `row` counts from 1; parseCell holds `column` at -1 until a stored column matches.
    const TableType* type = nullptr;
    int grid = 0;
    int column = 0;
    int row = 0;
    // Compared in parseHeader to refuse two headers naming the same cell.
    friend bool operator==(const CellColumn&, const CellColumn&) = default;
};

// A column of the devices file after the name: a ParGen.xml element or a table cell.
struct Column {
    std::string header;
    // Set for a ParGen element column; when null, `cell` gives the table cell instead.
    const ParGenElement* element = nullptr;
    CellColumn cell;
};

struct RowFault {
    int row = 0; // device row from 1; 0: the header or the file
    std::string name;
    std::string column; // empty: the row as a whole
    std::string reason;
};

// `changes` lists parameter changes first, then cell changes in table order, as makeDevice inserts
// the parameters at the front.
struct Device {
    int row = 0;
    std::string name;
    fs::path staged;
    fs::path directory;                                       // where it was created; empty while it is not
    std::vector<std::pair<std::string, std::string>> changes; // what differs from the template, as stored
    std::vector<BuiltBank> banks;
    std::vector<std::string> descrFiles;
};

// Zero-padded lower-case hex, for example 255 gives "000000ff"; the ninth byte holds the
// terminating NUL.
std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A grid as a column header names it: TABLE, or TABLE.SECTION in a table of several.
std::string gridLabel(const TableType& type, const GridTable& table, int grid) {
    if (table.gridCount() == 1) return tableName(type);
    return tableName(type) + '.' + table.grid(grid).spec().section;
}

// Produces the header form TABLE.SECTION.COLUMN@ROW (without SECTION in a single-grid table), used
// to label each change.
std::string cellLabel(const TableType& type, const GridTable& table, int grid, int column, int row) {
    return gridLabel(type, table, grid) + '.' + table.grid(grid).column(column).attribute + '@' + std::to_string(row);
}

class FleetRun {
public:
    FleetRun(Shell& shell, const LanguageTable& texts, const Options& options)
        : shell_(shell), texts_(texts), options_(options), variant_(shell.variant()), template_(shell.variant()) {}

    int run(std::ostream& out, std::ostream& err);

private:
    // The members below are called in order by run: readTemplate, parseHeader, then makeDevice per
    // row (which calls setCells), createAll and report.
    std::optional<std::string> readTemplate(const fs::path& directory);
    std::vector<RowFault> parseHeader(const std::vector<std::string>& header);
    std::variant<CellColumn, std::string> parseCell(const std::string& header);
    TableSession& templateTable(const TableType& type);
    std::vector<RowFault> makeDevice(Device& device, const std::vector<std::string>& record);
    std::vector<RowFault> setCells(const Project& project, const std::vector<std::string>& record, Device& device);
    void createAll(std::vector<Device>& devices, std::vector<RowFault>& faults);
    void report(const std::vector<Device>& devices, const std::vector<RowFault>& faults, std::size_t rows,
                std::ostream& out, std::ostream& err) const;

    Shell& shell_;
    const LanguageTable& texts_;
    const Options& options_;
    const Variant variant_;
    // Starts as an empty project of the variant; readTemplate replaces it with the template's
    // directory.
    Project template_;
    ParGen templateParGen_;
    // One session per table type a column names, loaded from the template in parseHeader and kept
    // as the baseline for each device's changes.
    std::map<const TableType*, std::unique_ptr<TableSession>> templateTables_;
    std::vector<Column> columns_;
    // Set by run before any row is made; each device is staged in a subfolder named after its row.
    fs::path staging_;
    BankBuilder builder_;
};

// Returns the rendered fault when the template's ParGen cannot be read; run prefixes it with "the
// template's".
std::optional<std::string> FleetRun::readTemplate(const fs::path& directory) {
    template_ = Project(variant_, directory);
    ParGenReadResult read = readParGen(template_.file(ProjectFile::ParGen), variant_);
    if (read.fault) return renderFault(*read.fault, texts_);
    templateParGen_ = std::move(read.model);
    return std::nullopt;
}

TableSession& FleetRun::templateTable(const TableType& type) {
    // operator[] inserts a null entry on first use, so each table type gets exactly one session,
    // created lazily.
    std::unique_ptr<TableSession>& session = templateTables_[&type];
    if (!session) session = type.session(variant_);
    return *session;
}

std::variant<CellColumn, std::string> FleetRun::parseCell(const std::string& header) {
    // The row follows the last '@', so "T.S.C@3" gives row 3 and path "T.S.C"; callers pass only
    // headers containing '@'.
    const std::size_t at = header.rfind('@');
    const std::optional<std::int32_t> row = parseDecimal32(std::string_view(header).substr(at + 1));
    if (!row || *row < 1) return std::string("the row after \"@\" must be a number from 1");
    const std::string path = header.substr(0, at);
    // The text before the first dot names the table; the rest is COLUMN, or SECTION.COLUMN in a
    // table of several grids.
    const std::size_t dot = path.find('.');
    const TableType* type = tableTypeNamed(variant_, path.substr(0, dot));
    // A table type without a session cannot hold cells; the refusal lists the variant's tables
    // that can.
    if (!type || !type->session) {
        std::string known;
        for (const TableType* each : tableTypesOf(variant_))
            if (each->session) known += ' ' + tableName(*each);
        return "no table \"" + path.substr(0, dot) + "\" with cells in this variant; its tables:" + known;
    }
    const GridTable& table = templateTable(*type).table();
    CellColumn cell{type, 0, -1, *row};
    std::string columnName = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // With several grids the section is required: "S.C" gives section "S" and column "C", while a
    // lone "S" has no column and is refused.
    if (table.gridCount() > 1) {
        const std::size_t sectionEnd = columnName.find('.');
        const std::string section = columnName.substr(0, sectionEnd);
        std::string sections;
        cell.grid = -1;
        for (int g = 0; g < table.gridCount(); ++g) {
            sections += ' ' + table.grid(g).spec().section;
            if (table.grid(g).spec().section == section) cell.grid = g;
        }
        if (cell.grid < 0 || sectionEnd == std::string::npos)
            return "no section \"" + section + "\" in " + tableName(*type) +
                   " (TABLE.SECTION.COLUMN@ROW); its sections:" + sections;
        columnName.erase(0, sectionEnd + 1);
    }
    const Grid& grid = table.grid(cell.grid);
    std::string stored;
    // Only stored columns can be named, and the refusal lists them.
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (!grid.column(c).stored) continue;
        stored += ' ' + grid.column(c).attribute;
        if (grid.column(c).attribute == columnName) cell.column = c;
    }
    if (cell.column < 0)
        return "no column \"" + columnName + "\" in " + gridLabel(*type, table, cell.grid) + "; its columns:" + stored;
    return cell;
}

std::vector<RowFault> FleetRun::parseHeader(const std::vector<std::string>& header) {
    std::vector<RowFault> faults;
    const auto refuse = [&](const std::string& column, std::string reason) {
        faults.push_back({0, {}, column, std::move(reason)});
    };
    // Field 0 is the device name, so columns start at field 1; `columns_[i]` matches record field
    // i + 1.
    for (std::size_t f = 1; f < header.size(); ++f) {
        Column column{header[f], nullptr, {}};
        // An '@' marks a table cell; any other header must name a ParGen element.
        if (header[f].find('@') != std::string::npos) {
            auto parsed = parseCell(header[f]);
            if (auto* reason = std::get_if<std::string>(&parsed)) {
                refuse(header[f], *reason);
                continue;
            }
            column.cell = std::get<CellColumn>(parsed);
        } else {
            column.element = findParGenElement(variant_, header[f]);
            if (!column.element) {
                refuse(header[f], refusalText({ParGenRefusal::Reason::NoSuchElement, header[f], {}, 0, std::nullopt},
                                              variant_, texts_) +
                                      " (a table cell is named TABLE.SECTION.COLUMN@ROW)");
                continue;
            }
        }
        // Element columns match by element, cell columns by table, grid, column and row, so two
        // spellings of one target are refused.
        const auto same = [&column](const Column& other) {
            return column.element ? other.element == column.element : !other.element && other.cell == column.cell;
        };
        if (const auto earlier = std::find_if(columns_.begin(), columns_.end(), same); earlier != columns_.end()) {
            refuse(header[f], "names the same " + std::string(column.element ? "element" : "cell") + " as column \"" +
                                  earlier->header + "\"");
            continue;
        }
        columns_.push_back(std::move(column));
    }
    // Templates are loaded only for a clean header; these loaded tables are the baseline setCells
    // compares against.
    if (faults.empty())
        for (auto& [type, session] : templateTables_) {
            const TableLoad load = session->show(template_.file(ProjectFile::ParGen), template_.file(type->file));
            if (load.failed()) refuse(tableName(*type), "the template's " + renderFault(*load.fault, texts_));
        }
    return faults;
}

// The rows of every grid the table saves.
std::vector<int> tableEnds(const GridTable& table) {
    std::vector<int> ends;
    for (int g = 0; g < table.gridCount(); ++g)
        ends.push_back(table.grid(g).spec().rowsInFile ? table.grid(g).tableEnd() : 0);
    return ends;
}

// For each table with at least one non-empty cell in the row, loads the device's copied files in a
// fresh session, sets the cells and refuses changes that would drop rows. It then checks and saves
// the table and records what differs from the template. The returned faults carry the row and
// name.
std::vector<RowFault> FleetRun::setCells(const Project& project, const std::vector<std::string>& record,
                                         Device& device) {
    std::vector<RowFault> faults;
    const auto refuse = [&](const std::string& column, std::string reason) {
        faults.push_back({device.row, device.name, column, std::move(reason)});
    };
    for (auto& [type, templateSession] : templateTables_) {
        std::vector<std::size_t> given;
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (!columns_[c].element && columns_[c].cell.type == type && !record[c + 1].empty()) given.push_back(c);
        if (given.empty()) continue;
        const std::unique_ptr<TableSession> session = type->session(variant_);
        const fs::path file = project.file(type->file);
        // Loading from the device's ParGen, rewritten by makeDevice when parameters were given,
        // lets the table see the new limits.
        const TableLoad load = session->show(project.file(ProjectFile::ParGen), file);
        if (load.failed()) {
            refuse(tableName(*type), renderFault(*load.fault, texts_));
            continue;
        }
        // A load that left rows out would lose them on save, so the table is refused rather than
        // truncated.
        if (const int leftOut = load.totalRowsLeftOut(); leftOut > 0) {
            refuse(tableName(*type), std::to_string(leftOut) + " rows beyond the table's rows would be dropped");
            continue;
        }
        GridTable& table = session->table();
        const std::vector<int> endsBefore = tableEnds(table);
        const std::size_t faultsBefore = faults.size();
        for (const std::size_t c : given) {
            const CellColumn& cell = columns_[c].cell;
            Grid& grid = table.grid(cell.grid);
            const std::string& text = record[c + 1];
            // The first refusal per cell wins: a section without file rows, a row past the grid's
            // row count, then text refuseCell rejects; only a cell passing all three is set.
            if (!grid.spec().rowsInFile)
                refuse(columns_[c].header, "this section holds no rows for this device variant");
            else if (cell.row > grid.rowCount())
                refuse(columns_[c].header, "the section holds " + std::to_string(grid.rowCount()) + " rows");
            else if (const std::optional<CellRefusal> refused = refuseCell(grid.column(cell.column), text))
                refuse(columns_[c].header, refused->reason == CellRefusal::Reason::NotText
                                               ? std::string("not UTF-8 text")
                                               : "holds more than " + std::to_string(refused->limit) + " characters");
            else
                grid.setCell(cell.row, cell.column, text);
        }
        // Any refusal in this table skips its save, leaving the copied template file unchanged.
        if (faults.size() > faultsBefore) continue;
        // A table ends at its first empty key: a cell below it, or rows the template had below
        // a key the row blanks, would be dropped without a word.
        const std::vector<int> ends = tableEnds(table);
        // Example: with the first empty key at row 6, the table ends at 5, so a value given for
        // row 8 is refused.
        for (const std::size_t c : given)
            if (columns_[c].cell.row > ends[static_cast<std::size_t>(columns_[c].cell.grid)])
                refuse(columns_[c].header, "lies below the end of the table (row " +
                                               std::to_string(ends[static_cast<std::size_t>(columns_[c].cell.grid)]) +
                                               "), whose first empty key ends it");
        // Example: blanking the key of row 3 in a grid that ended at 5 makes it end at 2, which is
        // refused because rows 3 to 5 would be lost.
        for (int g = 0; g < table.gridCount(); ++g)
            if (ends[static_cast<std::size_t>(g)] < endsBefore[static_cast<std::size_t>(g)])
                refuse(tableName(*type), "the table would end at row " +
                                             std::to_string(ends[static_cast<std::size_t>(g)]) +
                                             " and lose the rows below");
        if (faults.size() > faultsBefore) continue;
        if (const std::optional<Fault> fault = session->check()) {
            refuse(tableName(*type), renderFault(*fault, texts_));
            continue;
        }
        if (const SaveResult saved = table.save(file); !saved) {
            refuse(tableName(*type), renderFault(*saved.fault, texts_));
            continue;
        }
        // What differs from the template's table, cell by cell.
        const GridTable& before = templateSession->table();
        const std::vector<int> templateEnds = tableEnds(before);
        // Rows up to the later of the two ends are compared, with rows past an end read as empty;
        // a template ending at 4 and a device ending at 6 report rows 5 and 6.
        for (int g = 0; g < table.gridCount(); ++g) {
            const Grid& grid = table.grid(g);
            const int last = std::max(ends[static_cast<std::size_t>(g)], templateEnds[static_cast<std::size_t>(g)]);
            for (int row = 1; row <= last; ++row)
                for (int column = 0; column < grid.columnCount(); ++column) {
                    if (!grid.column(column).stored) continue;
                    const std::string& now = row <= ends[static_cast<std::size_t>(g)] ? grid.cell(row, column) : "";
                    const std::string& was =
                        row <= templateEnds[static_cast<std::size_t>(g)] ? before.grid(g).cell(row, column) : "";
                    // A blanked cell is recorded with an empty value.
                    if (now != was) device.changes.emplace_back(cellLabel(*type, table, g, column, row), now);
                }
        }
    }
    return faults;
}

// Builds one device in its staging folder: copies the template files, applies the parameters, then
// the cells, checks the project, and optionally builds banks and writes description files. It
// returns at the first stage that fails, so later stages never see a half-made device.
std::vector<RowFault> FleetRun::makeDevice(Device& device, const std::vector<std::string>& record) {
    std::vector<RowFault> faults;
    const auto refuse = [&](const std::string& column, std::string reason) {
        faults.push_back({device.row, device.name, column, std::move(reason)});
    };
    std::error_code error;
    // Staging folders are named by row number, so device names never clash while staging.
    device.staged = staging_ / std::to_string(device.row);
    const Project project(variant_, device.staged);
    // create_directories returns false when the folder already exists, which is also refused here.
    if (!fs::create_directories(device.staged / "bin", error) || error) {
        refuse({}, "cannot create " + device.staged.string() + ": " + error.message());
        return faults;
    }
    for (const auto& [file, path] : template_.files) {
        // Template files that do not exist are skipped, so the copy holds only what the template
        // had.
        if (!fs::is_regular_file(path, error)) continue;
        if (!fs::copy_file(path, project.file(file), error) || error) {
            refuse({}, "cannot copy " + path.string() + ": " + error.message());
            return faults;
        }
    }

    // The parameters first: the tables take their limits from them.
    ParGen model = templateParGen_;
    bool parametersGiven = false;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const std::string& text = record[c + 1];
        if (!columns_[c].element || text.empty()) continue;
        parametersGiven = true;
        // Values are applied one at a time so that every bad column in the row is reported, not
        // just the first.
        if (const auto refused = applyParGenValues(model, variant_, {{columns_[c].element->name, text}}))
            refuse(columns_[c].header, refusalText(*refused, variant_, texts_));
    }
    if (!faults.empty()) return faults;
    const fs::path parGen = project.file(ProjectFile::ParGen);
    // ParGen is written before the cells only when a parameter was given; otherwise the copied
    // template file already holds the model.
    if (parametersGiven)
        if (const SaveResult saved = writeParGen(parGen, model, variant_); !saved) {
            refuse({}, renderFault(*saved.fault, texts_));
            return faults;
        }
    std::vector<RowFault> cellFaults = setCells(project, record, device);
    if (!cellFaults.empty()) return cellFaults;
    if (parametersGiven) {
        // `typed` keeps the model as given, so the file is rewritten only if checkParGenToSave
        // changed it.
        const ParGen typed = model;
        if (const std::optional<Fault> fault = checkParGenToSave(model, project)) {
            refuse(std::string(projectFileName(ProjectFile::ParGen)), renderFault(*fault, texts_));
            return faults;
        }
        if (!(model == typed))
            if (const SaveResult saved = writeParGen(parGen, model, variant_); !saved) {
                refuse({}, renderFault(*saved.fault, texts_));
                return faults;
            }
    }
    const std::vector<ParGenValue> was = parGenValues(templateParGen_, variant_);
    const std::vector<ParGenValue> now = parGenValues(model, variant_);
    std::vector<std::pair<std::string, std::string>> parameterChanges;
    // Values are compared position by position between the template's and the device's lists, and
    // only changed ones are kept.
    for (std::size_t i = 0; i < now.size() && i < was.size(); ++i)
        if (now[i].value != was[i].value) parameterChanges.emplace_back(now[i].element, now[i].value);
    device.changes.insert(device.changes.begin(), parameterChanges.begin(), parameterChanges.end());

    // Each failed check line becomes a refusal under the name of the file it concerns.
    for (const CheckLine& line : checkProject(project, texts_))
        if (line.failed) refuse(std::string(projectFileName(line.file)), line.text);
    if (!faults.empty()) return faults;

    if (options_.build) {
        BuiltBanks build = builder_.build(project);
        if (build.fault) {
            refuse({}, renderFault(*build.fault, texts_));
            return faults;
        }
        device.banks = std::move(build.banks);
    }
    for (const DescrFile kind : options_.descr) {
        // Description files are written into the staged folder under their default names; only the
        // file name is kept, since the folder is moved later.
        const DescrWrite write = writeDescrFile(project, kind);
        if (write.fault) {
            refuse({}, renderFault(*write.fault, texts_));
            return faults;
        }
        device.descrFiles.push_back(write.target.filename().string());
    }
    return faults;
}

// Moves every device made whole into PROJECTS under its name. Without --keep-going a device
// that cannot be moved (a configuration of its name made meanwhile) takes back the others.
void FleetRun::createAll(std::vector<Device>& devices, std::vector<RowFault>& faults) {
    for (Device& device : devices) {
        const fs::path target = shell_.dirs().projects / device.name;
        // renameNoReplace returns an errno value; EEXIST means a configuration of that name
        // exists.
        if (const int error = renameNoReplace(device.staged, target); error != 0) {
            faults.push_back({device.row,
                              device.name,
                              {},
                              error == EEXIST ? renderFault(Fault::message(kMsgNameExists), texts_)
                                              : "cannot be created: " + std::string(std::strerror(error))});
            if (!options_.keepGoing) break;
            continue;
        }
        device.directory = target;
    }
    // Without --keep-going the call happens only when no row failed, so any fault here came from a
    // rename, and the folders already moved are removed again.
    if (!options_.keepGoing && !faults.empty())
        for (Device& device : devices) {
            std::error_code ignored;
            if (!device.directory.empty()) fs::remove_all(device.directory, ignored);
            device.directory.clear();
        }
    // The projects directory is synced once, after all renames and any removals.
    syncDirectory(shell_.dirs().projects);
    // Devices that were not moved are dropped, so the report lists only created configurations.
    std::erase_if(devices, [](const Device& device) { return device.directory.empty(); });
}

std::string faultPlace(const RowFault& fault) {
    // Example: row 3 named "x" with column "P" gives "row 3 (x), column P"; row 0 gives "header".
    std::string place = fault.row == 0 ? std::string("header") : "row " + std::to_string(fault.row);
    if (fault.row > 0 && !fault.name.empty()) place += " (" + fault.name + ")";
    if (!fault.column.empty()) place += ", column " + fault.column;
    return place;
}

void FleetRun::report(const std::vector<Device>& devices, const std::vector<RowFault>& faults, std::size_t rows,
                      std::ostream& out, std::ostream& err) const {
    for (const RowFault& fault : faults) err << "mosaicor-cli: " << faultPlace(fault) << ": " << fault.reason << '\n';
    // `rows` is 0 for a header fault, which skips the summary line.
    if (!faults.empty() && rows > 0) {
        // A row with several faults counts once.
        std::set<int> failedRows;
        for (const RowFault& fault : faults) failedRows.insert(fault.row);
        err << "mosaicor-cli: " << failedRows.size() << " of " << rows << " rows refused; "
            << (devices.empty() ? std::string("no configuration was created")
                                : std::to_string(devices.size()) + " configurations created")
            << '\n';
    }
    // With --json the whole report is one JSON object on machine output, and no text lines follow.
    if (options_.json) {
        std::ostream& json = machineOutput(out);
        json << "{\"template\":" << jsonString(template_.directory.filename().string())
             << ",\"created\":" << devices.size() << ",\"devices\":[";
        for (std::size_t d = 0; d < devices.size(); ++d) {
            const Device& device = devices[d];
            json << (d ? "," : "") << "{\"row\":" << device.row << ",\"name\":" << jsonString(device.name)
                 << ",\"directory\":" << jsonString(device.directory.string()) << ",\"changes\":[";
            for (std::size_t c = 0; c < device.changes.size(); ++c)
                json << (c ? "," : "") << "{\"column\":" << jsonString(device.changes[c].first)
                     << ",\"value\":" << jsonString(device.changes[c].second) << '}';
            json << "],\"bank_files\":[";
            for (std::size_t b = 0; b < device.banks.size(); ++b)
                json << (b ? "," : "") << "{\"name\":" << jsonString(device.banks[b].name)
                     << ",\"bytes\":" << device.banks[b].size << ",\"crc32\":\"" << hex8(device.banks[b].crc32)
                     << "\"}";
            json << "],\"description_files\":[";
            for (std::size_t f = 0; f < device.descrFiles.size(); ++f)
                json << (f ? "," : "") << jsonString(device.descrFiles[f]);
            json << "]}";
        }
        json << "],\"faults\":[";
        for (std::size_t f = 0; f < faults.size(); ++f) {
            const RowFault& fault = faults[f];
            json << (f ? "," : "") << "{\"row\":" << fault.row << ",\"name\":" << jsonString(fault.name)
                 << ",\"column\":" << jsonString(fault.column) << ",\"reason\":" << jsonString(fault.reason) << '}';
        }
        json << "]}\n";
        return;
    }
    // Text form: one line per created device with its changes, then bank CRCs and description file
    // names after semicolons.
    for (const Device& device : devices) {
        out << device.name << ':';
        if (device.changes.empty()) out << " (as the template)";
        for (const auto& [column, value] : device.changes) out << ' ' << column << '=' << jsonString(value);
        if (!device.banks.empty()) {
            out << ';';
            for (const BuiltBank& bank : device.banks) out << ' ' << bank.name << " crc32 " << hex8(bank.crc32);
        }
        if (!device.descrFiles.empty()) {
            out << ';';
            for (const std::string& file : device.descrFiles) out << ' ' << file;
        }
        out << '\n';
    }
}

int FleetRun::run(std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& text) {
        err << "mosaicor-cli: " << text << '\n';
        return 1;
    };
    // Description file kinds are checked before the template is opened, so an unusable flag fails
    // at once.
    if (!variant_.hasNewConfiguration()) return fail("this build opens existing configurations only");
    for (const DescrFile kind : options_.descr)
        if (const auto missing = missingDescrFile(variant_, kind)) return fail(*missing);
    const std::optional<std::string> found = shell_.findProject(options_.templateName);
    if (!found)
        return fail("no configuration named \"" + options_.templateName + "\" in " + shell_.dirs().projects.string());
    // The template is read while no window or command changes it.
    ProjectLock lock;
    // The lock is held until run returns, covering every row.
    if (const auto fault = lock.acquire(shell_.dirs().projects / *found)) {
        err << renderFault(*fault, texts_) << '\n';
        return 1;
    }
    if (const auto unreadable = readTemplate(shell_.dirs().projects / *found))
        return fail("the template's " + *unreadable);

    const CsvFileRead file = readCsvFile(options_.devices);
    if (file.error) return fail(*file.error);
    CsvRecords parsed = parseCsv(file.text);
    if (parsed.error) return fail(options_.devices.string() + ": " + *parsed.error);
    // Blank lines parse as a single empty field and are removed, so they are neither a header nor
    // rows.
    std::erase_if(parsed.records,
                  [](const std::vector<std::string>& record) { return record.size() == 1 && record[0].empty(); });
    if (parsed.records.empty()) return fail(options_.devices.string() + ": no header line");

    std::vector<Device> devices;
    // Record 0 is the header; `rows` counts the records below it.
    std::vector<RowFault> faults = parseHeader(parsed.records[0]);
    const std::size_t rows = parsed.records.size() - 1;
    // A bad header exits with 2 before any staging folder exists.
    if (!faults.empty()) {
        report(devices, faults, 0, out, err);
        return 2;
    }
    if (rows == 0) return fail(options_.devices.string() + ": no rows below the header");

    // Every configuration is made whole in a hidden folder beside the template, then moved
    // into place under its name, so that no half-made one is ever seen or left.
    // Its lock tells a later start that a folder left by a crash is no longer in use.
    std::string pattern = (shell_.dirs().projects / (std::string(kFleetStagingPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX in place, so `pattern` then holds the folder's path.
    if (!::mkdtemp(pattern.data())) return fail("cannot create a folder in " + shell_.dirs().projects.string());
    staging_ = pattern;
    ProjectLock stagingLock;
    stagingLock.acquire(staging_, std::chrono::milliseconds(0));
    for (std::size_t r = 1; r < parsed.records.size(); ++r) {
        const std::vector<std::string>& record = parsed.records[r];
        Device device;
        device.row = static_cast<int>(r);
        device.name = record[0];
        // A row with the wrong field count is refused without staging, because columns are matched
        // by position.
        if (record.size() != parsed.records[0].size()) {
            faults.push_back({device.row,
                              device.name,
                              {},
                              std::to_string(record.size()) + " fields, the header has " +
                                  std::to_string(parsed.records[0].size())});
            continue;
        }
        std::vector<RowFault> rowFaults;
        // The name refusal and the duplicate check do not stop makeDevice, so all faults of a row
        // are reported together.
        if (const auto refused = shell_.refuseProjectName(device.name))
            rowFaults.push_back({device.row, device.name, {}, renderFault(*refused, texts_)});
        // Compared with every earlier row, case ignored: "A" in row 4 repeats "a" in row 2.
        for (std::size_t earlier = 1; earlier < r; ++earlier)
            if (sameNameIgnoringCase(parsed.records[earlier][0], device.name)) {
                rowFaults.push_back({device.row,
                                     device.name,
                                     {},
                                     "the name of row " + std::to_string(earlier) + " as well (case ignored)"});
                break;
            }
        const std::vector<RowFault> made = makeDevice(device, record);
        rowFaults.insert(rowFaults.end(), made.begin(), made.end());
        if (rowFaults.empty())
            devices.push_back(std::move(device));
        else
            faults.insert(faults.end(), rowFaults.begin(), rowFaults.end());
    }
    // Without --keep-going any refused row discards every staged device, and nothing is created.
    if (faults.empty() || options_.keepGoing)
        createAll(devices, faults);
    else
        devices.clear();
    std::error_code ignored;
    // Removing the staging folder also removes any device folder that was not moved.
    fs::remove_all(staging_, ignored);
    report(devices, faults, rows, out, err);
    // Exits with 1 when any row or rename failed, even if some configurations were created.
    return faults.empty() ? 0 : 1;
}

} // namespace

int runFleetCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    // Malformed arguments exit with 2 and the usage text.
    const std::optional<Options> options = parseOptions(args);
    if (!options) {
        err << "usage: mosaicor-cli " << kFleetUsage << '\n';
        return 2;
    }
    return FleetRun(shell, texts, *options).run(out, err);
}

} // namespace mosaicor
