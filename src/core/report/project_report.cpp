/*
 * Writes a project's report as one HTML page. projectReportHtml opens the document, then writes in
 * a fixed order the variant's header, the communication parameters, the tables, the exchange-area
 * map, the check, the meters and the bank files, each reading the project's files itself. The
 * small Html class collects the page in one string, escapes element and cell text through
 * htmlText, and hands the string over with take. projectAreaPicture gives the area picture from
 * the same kind of map the report draws.
 */
#include "core/report/project_report.h"

#include <cstdio>

#include "core/image/bank_diff.h"
#include "core/image/bank_explain.h"
#include "core/image/image_plan.h"
#include "core/lang/language_table.h"
#include "core/params/pargen.h"
#include "core/report/area_picture.h"
#include "core/report/html_text.h"
#include "core/report/project_check.h"
#include "core/report/shown_project.h"
#include "core/tables/area_map.h"
#include "core/tables/table_types.h"

namespace mosaicor {
namespace {

constexpr const char* kStyle = "body{font-family:sans-serif;font-size:10pt;margin:16px;color:#222}"
                               "h1{font-size:16pt}h2{font-size:13pt;border-bottom:1px solid #888;margin-top:20px}"
                               "h3{font-size:11pt}h4{font-size:10pt;font-style:italic}"
                               "table{border-collapse:collapse;margin:4px 0}"
                               "th,td{border:1px solid #aaa;padding:2px 6px;text-align:left;vertical-align:top}"
                               "th{background:#eee}.fault{color:#b00000}.warning{color:#8a5a00}.empty{color:#666}";

// Builds the map from the project's ParGen.xml, giving projectAreaMap a way to find each table
// type's file in this project.
ProjectAreaMap mapOf(const Project& project) {
    return projectAreaMap(project.variant, project.file(ProjectFile::ParGen),
                          [&project](const TableType& type) { return project.file(type.file); });
}

class Html {
public:
    // Appends as given, without escaping, for markup or text already escaped.
    void raw(std::string_view text) { out_ += text; }
    void element(std::string_view tag, std::string_view text, std::string_view cssClass = {}) {
        open(tag, cssClass);
        out_ += htmlText(text);
        close(tag);
    }
    // The tag and class are written unescaped; the callers here pass fixed names.
    void open(std::string_view tag, std::string_view cssClass = {}) {
        out_ += '<';
        out_ += tag;
        if (!cssClass.empty()) {
            out_ += " class=\"";
            out_ += cssClass;
            out_ += '"';
        }
        out_ += '>';
    }
    void close(std::string_view tag) {
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }
    // A table row of header cells or data cells.
    void row(const std::vector<std::string>& cells, bool header = false) {
        // Cells are escaped; a cell's closing tag is written without the newline that close adds,
        // so a row's cells stay on one line.
        open("tr");
        for (const std::string& cell : cells) {
            open(header ? "th" : "td");
            out_ += htmlText(cell);
            out_ += header ? "</th>" : "</td>";
        }
        close("tr");
    }
    // Moves the page out, leaving the buffer moved-from; the report calls it once, at the end.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// The header table uses the variant's fixed texts and the date exactly as the caller passes it.
void writeHeader(Html& html, const Project& project, std::string_view date) {
    const VariantInfo& info = project.variant.info();
    html.element("h1", info.title);
    html.open("table", "facts");
    html.row({"Tool code", std::string(info.toolCode)});
    html.row({"Description", std::string(info.description)});
    html.row({"Program version", std::string(info.version)});
    // The configuration is named by the project directory's last component.
    html.row({"Configuration", project.directory.filename().string()});
    html.row({"Date", std::string(date)});
    html.close("table");
}

void writeParameters(Html& html, const Project& project, const LanguageTable& texts) {
    html.element("h2", stepCaption(StepButton::PrmGen, texts));
    const ParGenReadResult read = readParGen(project.file(ProjectFile::ParGen), project.variant);
    // An unreadable ParGen.xml leaves only the heading and the fault; a missing one shows a note
    // and then the new-configuration values.
    if (read.fault) {
        html.element("p", "Not read: " + renderFault(*read.fault, texts), "fault");
        return;
    }
    if (read.status == ParGenStatus::NewProject)
        html.element("p", "No ParGen.xml: the values of a new configuration.", "empty");
    for (const ShownParameterGroup& group : shownParameters(read.model, project.variant, texts)) {
        html.element("h3", group.title);
        html.open("table", "parameters");
        // Fields shown on one row (the octets of an address) make one line.
        std::vector<std::pair<std::string, std::string>> lines;
        for (const ShownParameter& parameter : group.parameters) {
            // A parameter with a joiner extends the previous line with the joiner and then its
            // value, so 10 and 0 joined by a dot show as "10.0"; with no line yet it starts its
            // own.
            if (parameter.joiner && !lines.empty())
                lines.back().second += parameter.joiner + parameter.value;
            else
                lines.emplace_back(parameter.caption, parameter.value);
        }
        for (const auto& [caption, value] : lines) html.row({caption, value});
        html.close("table");
    }
}

void writeTables(Html& html, const Project& project, const LanguageTable& texts) {
    const std::vector<ShownTable> tables = shownTables(project, texts, true);
    // A project without tables gets no Tables heading at all.
    if (tables.empty()) return;
    html.element("h2", "Tables");
    for (const ShownTable& table : tables) {
        html.element("h3", table.title + " (" + table.name + ")");
        if (table.unreadable) {
            html.element("p", "Not read: " + renderFault(*table.unreadable, texts), "fault");
            continue;
        }
        for (const ShownGrid& grid : table.grids) {
            if (!grid.section.empty()) html.element("h4", grid.section);
            // An empty grid shows a note instead of an empty table.
            if (grid.rows.empty()) {
                html.element("p", "No enabled rows.", "empty");
                continue;
            }
            html.open("table", "rows");
            // Each grid gets a leading Row column holding the row's number.
            std::vector<std::string> headers{"Row"};
            headers.insert(headers.end(), grid.headers.begin(), grid.headers.end());
            html.row(headers, true);
            for (const ShownRow& row : grid.rows) {
                std::vector<std::string> cells{std::to_string(row.number)};
                cells.insert(cells.end(), row.cells.begin(), row.cells.end());
                html.row(cells);
            }
            html.close("table");
        }
    }
}

void writeAreaMap(Html& html, const Project& project, const LanguageTable& texts, ReportPicture picture) {
    const ProjectAreaMap map = mapOf(project);
    html.element("h2", "Exchange areas");
    const AreaPicture drawn = areaPicture(map.map);
    // The picture is either inline SVG or an img element whose source is kAreaPictureImage, sized
    // from the layout with the fractions dropped.
    if (picture == ReportPicture::Svg) {
        html.raw(areaPictureSvg(drawn));
    } else {
        char size[64];
        std::snprintf(size, sizeof size, "\" width=\"%d\" height=\"%d\"/>\n", static_cast<int>(drawn.width),
                      static_cast<int>(drawn.height));
        html.raw("<p><img alt=\"exchange areas\" src=\"" + std::string(kAreaPictureImage) + size + "</p>\n");
    }
    const std::vector<std::string> warnings = areaMapWarnings(map.map);
    // "No overlaps." is written only when the map gives no warnings and no file was unreadable for
    // it.
    if (warnings.empty() && map.unreadable.empty()) {
        html.element("p", "No overlaps.", "empty");
        return;
    }
    html.open("ul");
    for (const std::string& warning : warnings) html.element("li", warning, "warning");
    for (const Fault& unreadable : map.unreadable)
        html.element("li", "Not mapped: " + renderFault(unreadable, texts), "fault");
    html.close("ul");
}

void writeCheck(Html& html, const Project& project, const LanguageTable& texts) {
    html.element("h2", "Check");
    html.open("ul");
    for (const CheckLine& line : checkProject(project, texts))
        html.element("li", line.shown(), line.failed ? "fault" : "");
    html.close("ul");
}

void writeMeters(Html& html, const Project& project, const LanguageTable& texts) {
    const ShownMeters meters = shownMeters(project);
    // When shownMeters marks the meters as not present, the section is left out, heading included.
    if (!meters.present) return;
    html.element("h2", stepCaption(StepButton::MBus, texts));
    if (meters.unreadable) {
        html.element("p", "Not read: " + renderFault(*meters.unreadable, texts), "fault");
        return;
    }
    if (meters.meters.empty()) html.element("p", "No meters.", "empty");
    for (const ShownMeter& meter : meters.meters) {
        html.element("h3", "Meter " + std::to_string(meter.number));
        html.open("table", "meter");
        for (const ShownField& field : meter.fields) html.row({field.caption, field.value});
        html.close("table");
        if (meter.variables.empty()) continue;
        html.open("table", "variables");
        std::vector<std::string> headers{"Variable"};
        // The variable table's headers come from the first variable's fields, so each variable's
        // values are expected in the same order.
        for (const ShownField& field : meter.variables.front().fields) headers.push_back(field.caption);
        html.row(headers, true);
        for (const ShownVariable& variable : meter.variables) {
            std::vector<std::string> cells{std::to_string(variable.number)};
            for (const ShownField& field : variable.fields) cells.push_back(field.value);
            html.row(cells);
        }
        html.close("table");
    }
}

std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

void writeBankFiles(Html& html, const Project& project) {
    const ImagePlan* plan = imagePlan(project.variant);
    // Variants without an image plan, or with no bank files in it, get no section.
    if (!plan || plan->files.empty()) return;
    html.element("h2", "Bank files");
    html.open("table", "banks");
    html.row({"File", "Size", "Byte sum", "Blocks"}, true);
    for (const BankFile& file : plan->files) {
        const std::string name(file.name);
        const BankFileRead read = readBankFile(project.binDirectory() / name);
        if (read.fault) {
            html.row(
                {name, read.fault->what == FileFault::What::NotFound ? "not built" : describe(*read.fault), "", ""});
            continue;
        }
        std::uint32_t sum = 0;
        // An unsigned 32-bit sum of every byte, wrapping past 0xFFFFFFFF; hex32 shows 255 as
        // 0x000000FF.
        for (std::uint8_t byte : read.bytes) sum += byte;
        const BankExplanation explained = explainBankFile(project.variant, name, read.bytes);
        std::string blocks;
        if (explained.failure) {
            blocks = describe(*explained.failure);
        } else {
            // Only sections whose block sum was evaluated are listed, each as ok or DOES NOT
            // MATCH; a file whose explanation failed shows that failure instead.
            for (const ExplainedSection& section : explained.sections)
                if (section.sumMatches)
                    blocks += (blocks.empty() ? "" : ", ") + section.name + ": Block_Sum " +
                              (*section.sumMatches ? "ok" : "DOES NOT MATCH");
        }
        html.row({name, std::to_string(read.bytes.size()) + " bytes", hex32(sum), blocks});
    }
    html.close("table");
}

} // namespace

// Lays out the same picture the report's area section draws, from a freshly read map.
AreaPicture projectAreaPicture(const Project& project) { return areaPicture(mapOf(project).map); }

std::string projectReportHtml(const Project& project, std::string_view date, const LanguageTable& texts,
                              ReportPicture picture) {
    Html html;
    html.raw("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
    // The title is the tool code and the configuration name, escaped as one text.
    html.raw(htmlText(std::string(project.variant.info().toolCode) + " - " + project.directory.filename().string()));
    html.raw("</title>\n<style>");
    html.raw(kStyle);
    html.raw("</style>\n</head>\n<body>\n");
    writeHeader(html, project, date);
    writeParameters(html, project, texts);
    writeTables(html, project, texts);
    writeAreaMap(html, project, texts, picture);
    writeCheck(html, project, texts);
    writeMeters(html, project, texts);
    writeBankFiles(html, project);
    html.raw("</body>\n</html>\n");
    return html.take();
}

} // namespace mosaicor
