#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/fault.h"
#include "core/tables/grid_table.h"

namespace mosaicor {

class TableSession;

// A field for a CSV line: quoted when it holds a comma, a quote, a line break or blanks at
// its ends, with quotes doubled.
std::string csvField(std::string_view text);

// Splits CSV text into records of fields: commas between fields, CR LF, LF or CR between records,
// quoted fields with doubled quotes and line breaks inside; a UTF-8 byte order mark at the
// start is skipped. An unterminated quote or text after a closing quote is an error.
struct CsvRecords {
    std::vector<std::vector<std::string>> records;
    std::optional<std::string> error;
};
CsvRecords parseCsv(std::string_view text);

// The table as CSV: for each grid a header line of its file attribute names, then one line
// per row the file would hold. A table with several grids starts every line with a
// "Section" column holding the grid's section name.
std::string exportTableCsv(const GridTable& table);

// The characters a cell may hold when its column has no length of its own: far more than
// any name or mnemonic, and few enough that the table file stays readable.
inline constexpr std::size_t kMaxCellCharacters = 1024;

// Why a cell does not take a text, as the import refuses it: not well-formed UTF-8 (or a
// NUL), or longer than its column allows (ColumnSpec::maxLength, else kMaxCellCharacters).
struct CellRefusal {
    enum class Reason { NotText, TooLong };
    Reason reason;
    std::size_t limit; // with TooLong: the characters the column takes
};
std::optional<CellRefusal> refuseCell(const ColumnSpec& column, std::string_view text);

// Replaces every grid's rows with the CSV's, in order; the grids keep their reset values
// beyond the rows given. Columns are matched to the file's attributes by the header's names,
// and a header must name every stored column of the rows below it and nothing else. A cell
// longer than its column allows (ColumnSpec::maxLength, else kMaxCellCharacters) is refused.
// The import replaces the whole table: a CSV without a header or without rows, or one that
// does not hold every grid of a table of several, is refused unless `allowEmpty` asks for
// the empty grids. A grid is held by its rows, or by its header line alone where the header
// names its columns and those of no other grid (as an export writes an empty grid). On an error the
// table is left partly filled: callers import into a copy.
std::optional<Fault> importTableCsv(GridTable& table, std::string_view csv, bool allowEmpty = false);

// CSV files larger than this are refused before reading.
inline constexpr std::uintmax_t kMaxTableCsvBytes = 32u * 1024 * 1024;

// Reads a CSV file for importing: its text, or the reason it cannot be read.
struct CsvFileRead {
    std::string text;
    std::optional<std::string> error;
};
CsvFileRead readCsvFile(const std::filesystem::path& file);

// The whole import of a table file: its window's model shown from the project, the CSV put
// in its place, the window's check run, and the file written only when the check passes.
// Returns the refusal (the check's fault or why the CSV cannot be used); the file is then
// unchanged.
std::optional<Fault> importTableFile(TableSession& session, const std::filesystem::path& parGen,
                                     const std::filesystem::path& file, std::string_view csv, bool allowEmpty = false);

} // namespace mosaicor
