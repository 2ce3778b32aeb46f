/*
 * Moves a GridTable to and from CSV text and checks cell text against a column's limits.
 * exportTableCsv writes, for each grid, a header line of stored attribute names and then its rows,
 * with a leading Section field when the table has several grids. parseCsv splits text into
 * records, and importTableCsv maps them back by header name after resetting every grid, refusing
 * at the first mismatch. importTableFile runs the whole path on a session: show the stored file,
 * import, check, then save. readCsvFile loads the text under a size cap.
 */
#include "core/tables/table_csv.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/tables/table_types.h"

namespace mosaicor {
namespace {

// The first header field of a multi-grid table; any record whose first field equals it is read as
// a header line.
constexpr std::string_view kSectionColumn = "Section";

// Every byte sequence a cell may hold must be well-formed UTF-8 without NUL: the table file
// stores cells as XML attribute text.
bool validCellText(std::string_view text) {
    // Walks one encoded character per pass. The lead byte gives the length and the least value
    // that length may hold, so overlong forms, surrogates and values above 0x10FFFF are refused.
    // Example: C3 A9 gives length 2 and decodes to 0xE9, which is accepted; C0 80 decodes to 0 and
    // is refused.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0) return false;
        std::size_t length = 1;
        std::uint32_t minimum = 0;
        if (lead < 0x80)
            length = 1;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, minimum = 0x10000;
        else
            return false;
        // A sequence cut short by the end of the text is refused.
        if (i + length > text.size()) return false;
        // 0x7F >> length keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

Fault csvFault(std::string text) { return Fault::ofFile(FileFault::of(FileFault::What::Refused, {}, std::move(text))); }

std::string sectionLabel(const Grid& grid) {
    // Names the grid in messages; a grid without a section name is "the table".
    return grid.spec().section.empty() ? std::string("the table") : "section " + grid.spec().section;
}

} // namespace

std::optional<CellRefusal> refuseCell(const ColumnSpec& column, std::string_view text) {
    // Malformed text is refused before its length is measured, so the limit is only counted on
    // valid UTF-8.
    if (!validCellText(text)) return CellRefusal{CellRefusal::Reason::NotText, 0};
    // The column's own maxLength applies when it is positive, otherwise kMaxCellCharacters.
    // Example: a 16-character community cell is refused as TooLong with limit 15.
    const std::size_t limit = column.maxLength > 0 ? static_cast<std::size_t>(column.maxLength) : kMaxCellCharacters;
    if (characterCount(text) > limit) return CellRefusal{CellRefusal::Reason::TooLong, limit};
    return std::nullopt;
}

std::string csvField(std::string_view text) {
    // Quotes only when needed: for a comma, quote or line break, or for a leading or trailing
    // space. Example: a"b becomes "a""b", while plain text comes back unchanged.
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

CsvRecords parseCsv(std::string_view text) {
    CsvRecords result;
    // A leading UTF-8 byte order mark is dropped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    const auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        result.records.push_back(std::move(record));
        record.clear();
    };
    while (i < text.size()) {
        // A quote opens a quoted field only at the field's start; inside unquoted text it is an
        // ordinary character.
        if (text[i] == '"' && field.empty()) {
            // A quoted field runs to the quote not followed by another one.
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text[i++];
            }
            if (!closed) {
                // Records are numbered from 1 and count only completed records. The records before
                // the error stay in result.records.
                result.error = "record " + std::to_string(result.records.size() + 1) + ": a quoted field is not closed";
                return result;
            }
            // After the closing quote only a comma, a line end or the end of the text may follow.
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                result.error = "record " + std::to_string(result.records.size() + 1) + ": text after a closing quote";
                return result;
            }
            if (i == text.size()) break;
        }
        const char c = text[i];
        if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (c == '\r') {
            // CR LF, LF and a lone CR all end a line.
            endRecord();
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        } else if (c == '\n') {
            endRecord();
            ++i;
        } else {
            field += c;
            ++i;
        }
    }
    // Text without a final line break still ends its last record. An empty line yields a record of
    // one empty field, which the import skips as blank.
    if (!field.empty() || !record.empty()) endRecord();
    return result;
}

std::string exportTableCsv(const GridTable& table) {
    std::string out;
    // With several grids, each line starts with a Section field: the column name on header lines
    // and the grid's section on row lines.
    const bool sectioned = table.gridCount() > 1;
    for (int g = 0; g < table.gridCount(); ++g) {
        const Grid& grid = table.grid(g);
        // Writes one CRLF-ended line holding only stored columns; cellOf(-1) supplies the Section
        // field.
        const auto line = [&](auto&& cellOf) {
            bool first = true;
            if (sectioned) {
                out += cellOf(-1);
                first = false;
            }
            for (int column = 0; column < grid.columnCount(); ++column) {
                if (!grid.column(column).stored) continue;
                if (!first) out += ',';
                first = false;
                out += cellOf(column);
            }
            out += "\r\n";
        };
        line([&](int column) {
            return column < 0 ? std::string(kSectionColumn) : csvField(grid.column(column).attribute);
        });
        // A grid whose rows are not stored in the file gets only its header line, which an import
        // of this output reads as holding that section empty.
        const int end = grid.spec().rowsInFile ? grid.tableEnd() : 0;
        for (int row = 1; row <= end; ++row)
            line([&](int column) { return csvField(column < 0 ? grid.spec().section : grid.cell(row, column)); });
    }
    return out;
}

std::optional<Fault> importTableCsv(GridTable& table, std::string_view csv, bool allowEmpty) {
    const CsvRecords parsed = parseCsv(csv);
    const bool sectioned = table.gridCount() > 1;
    // Fields from index skip onward are columns; in a sectioned table the Section field sits at
    // index 0.
    const std::size_t skip = sectioned ? 1 : 0;
    const auto columnOf = [](const Grid& grid, std::string_view name) {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).stored && grid.column(c).attribute == name) return c;
        return -1;
    };
    // Every name of a header must be a column of the table, once; without sections every
    // column must be named. Checked before anything else, so that nothing is taken from a
    // file whose columns are not the table's.
    const auto checkHeader = [&](const std::vector<std::string>& header, const std::string& where) {
        // Accepts a name if it is a stored column of any grid, and refuses a name already seen
        // earlier on the same line.
        for (std::size_t f = skip; f < header.size(); ++f) {
            bool known = false;
            for (int g = 0; g < table.gridCount(); ++g) known = known || columnOf(table.grid(g), header[f]) >= 0;
            if (!known)
                return std::optional(csvFault(where + "no column \"" + header[f] + "\" in " +
                                              (sectioned ? std::string("the table") : sectionLabel(table.grid(0)))));
            const auto before = header.begin() + static_cast<std::ptrdiff_t>(f);
            if (std::find(header.begin() + static_cast<std::ptrdiff_t>(skip), before, header[f]) != before)
                return std::optional(csvFault(where + "column \"" + header[f] + "\" given twice"));
        }
        return std::optional<Fault>();
    };
    // parseCsv gives every record at least one field, so record[0] always exists here.
    const auto isBlank = [](const std::vector<std::string>& record) { return record.size() == 1 && record[0].empty(); };
    const auto isHeader = [&](const std::vector<std::string>& record, bool first) {
        // With sections, any line that starts with Section is a header, so each section can bring
        // its own. Without sections, only the first non-blank line is a header.
        return sectioned ? record[0] == kSectionColumn : first;
    };

    // The one grid whose stored columns are exactly the header's, or -1.
    const auto gridNamedBy = [&](const std::vector<std::string>& header) {
        int named = -1;
        for (int g = 0; g < table.gridCount(); ++g) {
            const Grid& grid = table.grid(g);
            int columns = 0;
            for (int c = 0; c < grid.columnCount(); ++c) columns += grid.column(c).stored ? 1 : 0;
            bool all = columns == static_cast<int>(header.size() - skip);
            for (std::size_t f = skip; all && f < header.size(); ++f) all = columnOf(grid, header[f]) >= 0;
            // A second matching grid sets named to gridCount, which is returned as -1, so an
            // ambiguous header holds no grid.
            if (all) named = named < 0 ? g : table.gridCount();
        }
        return named < table.gridCount() ? named : -1;
    };

    std::vector<std::string> header;
    std::vector<int> rowsOf(static_cast<std::size_t>(table.gridCount()), 0);
    std::vector<char> held(static_cast<std::size_t>(table.gridCount()), 0);
    // Every grid is emptied before any record is read, so the import replaces the whole table. A
    // refusal leaves it partly filled, and importTableFile then does not save.
    for (int g = 0; g < table.gridCount(); ++g) table.grid(g).reset();
    for (std::size_t r = 0; r < parsed.records.size(); ++r) {
        const std::vector<std::string>& record = parsed.records[r];
        const std::string where = "CSV line " + std::to_string(r + 1) + ": ";
        if (isBlank(record)) continue;
        if (isHeader(record, header.empty())) {
            if (std::optional<Fault> refused = checkHeader(record, where)) return refused;
            header = record;
            // A section's header line alone holds it, empty, where its columns name no other.
            if (const int g = gridNamedBy(header); g >= 0) held[static_cast<std::size_t>(g)] = 1;
            continue;
        }
        if (header.empty()) return csvFault(where + "a header line of column names must come first");
        // With a parse error, only the lines before the first data line are checked; then the loop
        // stops and the error is reported after it.
        if (parsed.error) break; // the header was the first thing checked; the file is broken below it
        if (record.size() != header.size())
            return csvFault(where + std::to_string(record.size()) + " fields, the header has " +
                            std::to_string(header.size()));
        int g = 0;
        if (sectioned) {
            // Section names are matched exactly, and a name that matches no grid refuses the file.
            g = -1;
            for (int k = 0; k < table.gridCount(); ++k)
                if (table.grid(k).spec().section == record[0]) g = k;
            if (g < 0) return csvFault(where + "no section \"" + record[0] + "\" in this table");
        }
        Grid& grid = table.grid(g);
        if (!grid.spec().rowsInFile)
            return csvFault(where + sectionLabel(grid) + " holds no rows for this device variant");
        // Every header name must be a column of this row's grid, and every stored column of that
        // grid must be named, so a row is never partly filled.
        std::vector<int> columns;
        for (std::size_t f = skip; f < header.size(); ++f) {
            const int column = columnOf(grid, header[f]);
            if (column < 0) return csvFault(where + "no column \"" + header[f] + "\" in " + sectionLabel(grid));
            columns.push_back(column);
        }
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).stored && std::find(columns.begin(), columns.end(), c) == columns.end())
                return csvFault(where + "the header has no column \"" + grid.column(c).attribute + "\" of " +
                                sectionLabel(grid));
        const int row = ++rowsOf[static_cast<std::size_t>(g)];
        // Rows beyond capacity are counted but not stored, so the refusal after the loop can give
        // the total. Example: 300 rows for a 256-row grid are reported as 300.
        if (row > grid.rowCount()) continue; // counted, refused below with the total
        for (std::size_t f = skip; f < header.size(); ++f) {
            const std::string& text = record[f];
            if (const std::optional<CellRefusal> refused = refuseCell(grid.column(columns[f - skip]), text)) {
                if (refused->reason == CellRefusal::Reason::NotText)
                    return csvFault(where + "column \"" + header[f] + "\" is not UTF-8 text");
                return csvFault(where + sectionLabel(grid) + " row " + std::to_string(row) + ", column \"" + header[f] +
                                "\" holds more than " + std::to_string(refused->limit) + " characters");
            }
            grid.assignCell(row, columns[f - skip], text);
        }
    }
    // A parse error comes before the empty checks, because no data row was taken.
    if (parsed.error) return csvFault("CSV: " + *parsed.error);
    if (!allowEmpty) {
        // Without allowEmpty, input with no header or with no row in any grid is refused instead
        // of emptying the table.
        if (header.empty()) return csvFault("CSV: no header line of column names (--allow-empty empties the table)");
        if (std::all_of(rowsOf.begin(), rowsOf.end(), [](int rows) { return rows == 0; }))
            return csvFault("CSV: no rows (--allow-empty empties the table)");
    }
    for (int g = 0; g < table.gridCount(); ++g) {
        const Grid& grid = table.grid(g);
        const int rows = rowsOf[static_cast<std::size_t>(g)];
        // Over-capacity grids are refused first. A grid left without rows is then refused unless
        // its header line held it, allowEmpty is set, or its rows are not stored in the file.
        if (rows > grid.rowCount())
            return csvFault("CSV: " + std::to_string(rows) + " rows for " + sectionLabel(grid) +
                            ", which holds at most " + std::to_string(grid.rowCount()));
        // The import replaces the whole table: a part it does not fill is emptied only on request.
        if (rows == 0 && !held[static_cast<std::size_t>(g)] && grid.spec().rowsInFile && !allowEmpty)
            return csvFault("CSV: no rows for " + sectionLabel(grid) + " (--allow-empty empties it)");
    }
    return std::nullopt;
}

CsvFileRead readCsvFile(const std::filesystem::path& file) {
    std::error_code error;
    // The size is checked before reading, so no more than kMaxTableCsvBytes bytes are ever
    // allocated.
    if (!std::filesystem::is_regular_file(file, error)) return {{}, file.string() + ": not a readable file"};
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return {{}, file.string() + ": cannot be read"};
    if (size > kMaxTableCsvBytes)
        return {{}, file.string() + ": larger than " + std::to_string(kMaxTableCsvBytes) + " bytes"};
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // Binary mode hands line ends and a byte order mark to parseCsv unchanged.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size)))
        return {{}, file.string() + ": cannot be read"};
    return {std::move(text), std::nullopt};
}

std::optional<Fault> importTableFile(TableSession& session, const std::filesystem::path& parGen,
                                     const std::filesystem::path& file, std::string_view csv, bool allowEmpty) {
    // The stored file is shown first so that the map type and columns match the project. The
    // import then replaces the grids and the check runs on the result, and the file is saved only
    // when every step passes.
    const TableLoad load = session.show(parGen, file);
    if (load.failed()) return load.fault;
    if (std::optional<Fault> refused = importTableCsv(session.table(), csv, allowEmpty)) return refused;
    if (std::optional<Fault> fault = session.check()) return fault;
    if (const SaveResult saved = session.table().save(file); !saved) return saved.fault;
    return std::nullopt;
}

} // namespace mosaicor
