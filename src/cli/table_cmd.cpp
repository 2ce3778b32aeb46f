/*
 * Implements the `map` and `table` commands on the open project. `map` asks projectAreaMap for the
 * area map, reports each table it could not read as a warning, then prints either a text listing
 * per exchange area or CSV through machineOutput. `table` checks its arguments by position,
 * resolves the table with namedTable, opens that table type's session, and then either exports the
 * shown table as CSV or imports a CSV file through importTableFile. Both commands return 2 for a
 * usage error and 1 when no project is open.
 */
#include "cli/table_cmd.h"

#include <ostream>

#include "cli/cli.h"

#include "core/common/atomic_file.h"
#include "core/lang/language_table.h"
#include "core/project/shell.h"
#include "core/tables/area_map.h"
#include "core/tables/table_csv.h"
#include "core/tables/table_types.h"

namespace mosaicor {
namespace {

std::string areaLabel(ExchangeArea area) { return std::string(exchangeAreaName(area)) + " area"; }

// Every exchange area is printed in enum order, even one without rows. The byte size appears only
// when it is above 0.
void printText(const AreaMap& map, std::ostream& out) {
    for (int a = 0; a < kExchangeAreaCount; ++a) {
        const auto area = static_cast<ExchangeArea>(a);
        // An area's size is known from the tables that have rows in it.
        out << areaLabel(area);
        if (map.areaBytes[a] > 0) out << " (" << map.areaBytes[a] << " bytes)";
        out << ":\n";
        bool any = false;
        // The whole range list is scanned once per area, so rows within an area keep the order of
        // map.ranges.
        for (const AreaRange& range : map.ranges) {
            if (range.area != area) continue;
            any = true;
            out << "  " << describeBits(range.firstBit, range.bits) << ": " << describeRange(range)
                << (range.fills ? " (puts data)" : " (takes data)") << '\n';
        }
        if (!any) out << "  (no rows)\n";
    }
    // When there are overlaps this line is left out, and only the lines returned by
    // areaMapWarnings follow.
    if (map.overlaps.empty()) out << "overlaps: none\n";
    for (const std::string& warning : areaMapWarnings(map)) out << "warning: " << warning << '\n';
}

// One line per range, overlap and range past its area, the kind in the first column.
void printCsv(const AreaMap& map, std::ostream& out) {
    // Twelve columns. Range and past_end rows end in ",,," so that they leave the three with_
    // columns empty and keep the same field count as overlap rows.
    out << "kind,area,byte,bit,bits,table,section,row,access,with_table,with_section,with_row\r\n";
    // The table column is empty when the range has no type. The row number is written unquoted.
    const auto place = [](const AreaRange& range) {
        return csvField(range.type ? tableName(*range.type) : std::string()) + ',' + csvField(range.section) + ',' +
               std::to_string(range.row);
    };
    // Splits an absolute bit offset into a byte and a bit within that byte: firstBit 19 gives byte
    // 2, bit 3.
    const auto bits = [](std::int64_t firstBit, std::int64_t count) {
        return std::to_string(firstBit / 8) + ',' + std::to_string(firstBit % 8) + ',' + std::to_string(count);
    };
    for (const AreaRange& range : map.ranges)
        out << "range," << exchangeAreaName(range.area) << ',' << bits(range.firstBit, range.bits) << ','
            << place(range) << ',' << (range.fills ? "puts" : "takes") << ",,,\r\n";
    for (const AreaOverlap& overlap : map.overlaps) {
        // overlap.first and overlap.second index map.ranges. The area and access columns come from
        // the first range and the with_ columns from the second.
        const AreaRange& first = map.ranges[overlap.first];
        out << "overlap," << exchangeAreaName(first.area) << ',' << bits(overlap.firstBit, overlap.bits) << ','
            << place(first) << ',' << (first.fills ? "puts" : "takes") << ',' << place(map.ranges[overlap.second])
            << "\r\n";
    }
    for (const AreaRange& range : map.ranges)
        if (range.pastEnd())
            out << "past_end," << exchangeAreaName(range.area) << ',' << bits(range.firstBit, range.bits) << ','
                << place(range) << ',' << (range.fills ? "puts" : "takes") << ",,,\r\n";
}

// A table type without a session factory has no CSV form. In both failures the message ends with
// the names of the variant's tables that do have one, and null is returned once it is printed.
const TableType* namedTable(const Shell& shell, const std::string& name, std::ostream& err) {
    const TableType* type = tableTypeNamed(shell.variant(), name);
    if (!type || !type->session) {
        if (type)
            err << "mosaicor-cli: " << tableName(*type)
                << " is not a grid table and has no CSV form; the tables with one:";
        else
            err << "mosaicor-cli: no table \"" << name << "\" in this variant; its tables:";
        for (const TableType* known : tableTypesOf(shell.variant()))
            if (known->session) err << ' ' << tableName(*known);
        err << '\n';
        return nullptr;
    }
    return type;
}

} // namespace

int runMapCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    bool csv = false, strict = false;
    // Any argument other than the two flags is a usage error. Repeating a flag is accepted.
    for (const std::string& arg : args) {
        if (arg == "--csv")
            csv = true;
        else if (arg == "--strict")
            strict = true;
        else {
            err << "usage: mosaicor-cli " << kMapUsage << '\n';
            return 2;
        }
    }
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    // The ParGen file, plus a lookup giving the project file of each table type.
    const ProjectAreaMap result =
        projectAreaMap(shell.variant(), shell.projectFile(ProjectFile::ParGen),
                       [&shell](const TableType& type) { return shell.projectFile(type.file); });
    for (const Fault& unreadable : result.unreadable)
        err << "warning: not mapped: " << renderFault(unreadable, texts) << '\n';
    if (csv)
        printCsv(result.map, machineOutput(out));
    else
        printText(result.map, out);
    // Without --strict the status is 0 even when there are warnings or unreadable tables.
    return strict && (result.map.hasWarnings() || !result.unreadable.empty()) ? 1 : 0;
}

int runTableCommand(Shell& shell, const LanguageTable& texts, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    const auto usage = [&err] {
        err << "usage: mosaicor-cli " << kTableUsage << '\n';
        return 2;
    };
    // Accepted shapes: "export NAME", "export NAME --out FILE", "import NAME FILE", "import NAME
    // FILE --allow-empty". A four-argument import whose last argument is anything else is a usage
    // error.
    const bool isExport = args.size() >= 2 && args[0] == "export";
    const bool allowEmpty = args.size() == 4 && args[3] == "--allow-empty";
    const bool isImport = (args.size() == 3 || allowEmpty) && args[0] == "import";
    if (isExport && !(args.size() == 2 || (args.size() == 4 && args[2] == "--out"))) return usage();
    if (!isExport && !isImport) return usage();
    if (!shell.projectOpen()) {
        err << "Error! Project not Valid\n";
        return 1;
    }
    const TableType* type = namedTable(shell, args[1], err);
    if (!type) return 1;
    const std::filesystem::path parGen = shell.projectFile(ProjectFile::ParGen);
    const std::filesystem::path file = shell.projectFile(type->file);
    const std::unique_ptr<TableSession> session = type->session(shell.variant());

    if (isExport) {
        const TableLoad load = session->show(parGen, file);
        if (load.failed()) {
            err << renderFault(*load.fault, texts) << '\n';
            return 1;
        }
        // Rows that do not fit the table are only counted in a warning; the export still goes on.
        if (const int leftOut = load.totalRowsLeftOut(); leftOut > 0)
            err << "warning: " << leftOut << " rows beyond the table's rows are not exported\n";
        const std::string csv = exportTableCsv(session->table());
        // "-" as the --out file means standard output, the same as giving no --out.
        if (args.size() == 2 || args[3] == "-") {
            machineOutput(out) << csv;
            return 0;
        }
        // The CSV goes to a temporary file that is renamed over the target, so a failed write
        // leaves the old file in place. On success the path is printed.
        if (const SaveResult saved = writeFileAtomically(args[3], csv); !saved) {
            err << renderFault(*saved.fault, texts) << '\n';
            return 1;
        }
        out << args[3] << '\n';
        return 0;
    }

    const CsvFileRead read = readCsvFile(args[2]);
    if (read.error) {
        err << *read.error << '\n';
        return 1;
    }
    // A refused import writes nothing. On success the path of the project's table file is printed,
    // not the CSV path.
    if (const std::optional<Fault> refused = importTableFile(*session, parGen, file, read.text, allowEmpty)) {
        err << renderFault(*refused, texts) << '\n';
        return 1;
    }
    out << file.string() << '\n';
    return 0;
}

} // namespace mosaicor
