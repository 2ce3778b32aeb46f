/*
 * Implements the report and diff commands. report renders the open project as HTML, stamped with
 * the current local time, and writes it to standard output or atomically to a file. diff resolves
 * each of two arguments to a configuration name known to the shell or else to an existing
 * directory. It loads both as projects of the open variant and compares them with diffProjects. It
 * then prints one line per change or a single JSON object, and the helpers render an absent value
 * as (none) in text and as null in JSON.
 */
#include "cli/report_cmd.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "core/common/atomic_file.h"
#include "core/lang/language_table.h"
#include "core/mbus/decode_json.h"
#include "core/project/shell.h"
#include "core/report/project_diff.h"
#include "core/report/project_report.h"

namespace mosaicor {
namespace {

// Local time to the minute, as "YYYY-MM-DD HH:MM", using the POSIX localtime_r; the 32-byte buffer
// holds the 16 characters with room to spare.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// A configuration as `open` names it, else a directory.
std::optional<std::filesystem::path> configurationDirectory(const Shell& shell, const std::string& given) {
    // The configuration name is tried first, so it wins over a directory of the same name.
    if (const auto name = shell.findProject(given)) return shell.dirs().projects / *name;
    // An empty argument never counts as a directory, and a failed check yields nullopt instead of
    // throwing.
    if (std::error_code error; !given.empty() && std::filesystem::is_directory(given, error)) return given;
    return std::nullopt;
}

// An absent value prints as (none), while an empty one prints as "", so the two stay distinct.
std::string quoted(const std::optional<std::string>& value) { return value ? '"' + *value + '"' : "(none)"; }

std::string kindName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
        return "added";
    case ChangeKind::Removed:
        return "removed";
    case ChangeKind::Changed:
        break;
    }
    return "changed";
}

// Changed values as `caption "old" -> "new"`, those of an added or removed item as `caption "value"`.
std::string valuesText(ChangeKind kind, const std::vector<ValueChange>& values) {
    // The separator ", " goes only between items. Example: an added item with Baud new value 9600
    // gives Baud "9600".
    std::string text;
    for (const ValueChange& value : values) {
        if (!text.empty()) text += ", ";
        text += value.caption + ' ';
        if (kind == ChangeKind::Changed)
            text += quoted(value.oldValue) + " -> " + quoted(value.newValue);
        else
            text += quoted(kind == ChangeKind::Added ? value.newValue : value.oldValue);
    }
    return text;
}

std::string rowPlace(const RowChange& row) {
    // Example: table T, section S and row 3 give "T S row 3"; with an empty section, "T row 3".
    return row.table + (row.section.empty() ? "" : " " + row.section) + " row " + std::to_string(row.row);
}

std::string meterPlace(const MeterChange& meter) {
    // A variable that is not positive is left out: "meter 2", or "meter 2 variable 4".
    return "meter " + std::to_string(meter.meter) +
           (meter.variable > 0 ? " variable " + std::to_string(meter.variable) : std::string());
}

void printText(const ProjectDiff& diff, std::ostream& out) {
    // Parameters, then rows, then meters; unreadable files are not printed here, because the
    // caller has already written them to err.
    for (const ParameterChange& parameter : diff.parameters)
        out << projectFileName(ProjectFile::ParGen) << ": " << parameter.value.caption << " (" << parameter.element
            << "): " << quoted(parameter.value.oldValue) << " -> " << quoted(parameter.value.newValue) << '\n';
    for (const RowChange& row : diff.rows)
        out << rowPlace(row) << ' ' << kindName(row.kind) << ": " << valuesText(row.kind, row.cells) << '\n';
    for (const MeterChange& meter : diff.meters)
        out << meterPlace(meter) << ' ' << kindName(meter.kind) << ": " << valuesText(meter.kind, meter.fields) << '\n';
}

std::string jsonValue(const std::optional<std::string>& value) { return value ? jsonString(*value) : "null"; }

std::string jsonValues(const std::vector<ValueChange>& values, const char* key) {
    // key names the caption's field ("column" for rows, "field" for meters); json.size() > 1 means
    // an item already follows the "[".
    std::string json = "[";
    for (const ValueChange& value : values) {
        if (json.size() > 1) json += ',';
        json += std::string("{\"") + key + "\":" + jsonString(value.caption) + ",\"old\":" + jsonValue(value.oldValue) +
                ",\"new\":" + jsonValue(value.newValue) + '}';
    }
    return json + ']';
}

void printJson(const ProjectDiff& diff, const LanguageTable& texts, std::ostream& out) {
    // One object with the keys equal, parameters, rows, meters and unreadable; unreadable holds
    // each fault rendered through the language table as a string.
    std::string json = std::string("{\"equal\":") + (diff.equal() ? "true" : "false") + ",\"parameters\":[";
    for (std::size_t i = 0; i < diff.parameters.size(); ++i) {
        const ParameterChange& p = diff.parameters[i];
        json += std::string(i ? "," : "") + "{\"element\":" + jsonString(p.element) +
                ",\"caption\":" + jsonString(p.value.caption) + ",\"old\":" + jsonValue(p.value.oldValue) +
                ",\"new\":" + jsonValue(p.value.newValue) + '}';
    }
    json += "],\"rows\":[";
    for (std::size_t i = 0; i < diff.rows.size(); ++i) {
        const RowChange& r = diff.rows[i];
        json += std::string(i ? "," : "") + "{\"table\":" + jsonString(r.table) +
                ",\"section\":" + jsonString(r.section) + ",\"row\":" + std::to_string(r.row) + ",\"change\":\"" +
                kindName(r.kind) + "\",\"cells\":" + jsonValues(r.cells, "column") + '}';
    }
    json += "],\"meters\":[";
    for (std::size_t i = 0; i < diff.meters.size(); ++i) {
        const MeterChange& m = diff.meters[i];
        json += std::string(i ? "," : "") + "{\"meter\":" + std::to_string(m.meter) +
                ",\"variable\":" + (m.variable > 0 ? std::to_string(m.variable) : "null") + ",\"change\":\"" +
                kindName(m.kind) + "\",\"fields\":" + jsonValues(m.fields, "field") + '}';
    }
    json += "],\"unreadable\":[";
    for (std::size_t i = 0; i < diff.unreadable.size(); ++i)
        json += std::string(i ? "," : "") + jsonString(renderFault(diff.unreadable[i], texts));
    json += "]}\n";
    out << json;
}

} // namespace

int runReportCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    // With no arguments the report goes to standard output; any arguments other than "--out
    // TARGET" are a usage error.
    const bool toFile = args.size() == 2 && args[0] == "--out" && !args[1].empty();
    if (!args.empty() && !toFile) {
        err << "usage: mosaicor-cli " << kReportUsage << '\n';
        return 2;
    }
    if (const auto fault = shell.requireProject()) {
        err << renderFault(*fault, texts) << '\n';
        return 1;
    }
    const std::string html = projectReportHtml(shell.project(), today(), texts);
    // "-" also means standard output, which goes through machineOutput as the export does.
    if (!toFile || args[1] == "-") {
        machineOutput(out) << html;
        return 0;
    }
    if (const SaveResult saved = writeFileAtomically(args[1], html); !saved) {
        err << renderFault(*saved.fault, texts) << '\n';
        return 1;
    }
    out << args[1] << '\n';
    return 0;
}

int runDiffCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    std::vector<std::string> sides;
    bool json = false;
    // --json may appear anywhere; every other argument is a side, so "a --json b" compares a with
    // b.
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else
            sides.push_back(arg);
    }
    if (sides.size() != 2) {
        err << "usage: mosaicor-cli " << kDiffUsage << '\n';
        return 2;
    }
    std::vector<Project> projects;
    for (const std::string& side : sides) {
        const auto directory = configurationDirectory(shell, side);
        if (!directory) {
            err << "mosaicor-cli: no configuration named \"" << side << "\" in " << shell.dirs().projects.string()
                << " and no directory of that name\n";
            return 2;
        }
        projects.emplace_back(shell.variant(), *directory);
    }
    const ProjectDiff diff = diffProjects(projects[0], projects[1], texts);
    // Files that could not be read are named on err before the result is printed.
    for (const Fault& unreadable : diff.unreadable) err << "not compared: " << renderFault(unreadable, texts) << '\n';
    if (json)
        printJson(diff, texts, machineOutput(out));
    else
        printText(diff, out);
    // Exit 2 whenever some file could not be compared, even if the rest is equal; otherwise 0 for
    // equal and 1 for different.
    if (!diff.unreadable.empty()) return 2;
    return diff.equal() ? 0 : 1;
}

} // namespace mosaicor
