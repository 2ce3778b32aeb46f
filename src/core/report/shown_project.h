#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/project/project.h"

namespace mosaicor {

class LanguageTable;
struct ParGen;
struct TableType;

// What the windows show of a project, in their texts: what the report prints and what the
// comparison of two projects compares. Codes become their list texts; nothing is written.

// A step button's caption, "&&" shown as one ampersand.
std::string stepCaption(StepButton button, const LanguageTable& texts);

struct ShownParameter {
    std::string element; // in ParGen.xml
    // The window's label; a field shown beside another (an address octet) takes the
    // caption of its row, and a field without a caption its element name.
    std::string caption;
    std::string value; // list texts, "on"/"off" for check boxes
    // Shown on the row of the field before it, after this separator ("." between the octets
    // of an address); null for a field on a row of its own.
    const char* joiner = nullptr;
};

struct ShownParameterGroup {
    std::string title;
    std::vector<ShownParameter> parameters;
};

// The fields the "Set Communication" window shows for the values, group by group in its order.
std::vector<ShownParameterGroup> shownParameters(const ParGen& model, Variant variant, const LanguageTable& texts);
// Every element the file stores, shown or not, with its caption and shown value (the SNMP
// version once, as its list shows it).
std::vector<ShownParameter> storedParameters(const ParGen& model, Variant variant, const LanguageTable& texts);

struct ShownRow {
    int number = 0; // as the window numbers it
    bool enabled = true;
    std::vector<std::string> cells;
};

struct ShownGrid {
    std::string section; // empty for a table of one grid without one
    std::vector<std::string> headers;
    std::vector<ShownRow> rows;
};

struct ShownTable {
    const TableType* type = nullptr;
    std::string name;  // the file name without extension
    std::string title; // the caption of the step that opens it
    std::vector<ShownGrid> grids;
    std::optional<Fault> unreadable; // the file could not be read; the grids are then empty
};

// Every table the project has switched on (the meters excepted: shownMeters), its rows up to
// the table's end as its window holds them. With `enabledOnly` the rows its Enable column
// switches off are left out, and so are the rows of a grid of fixed rows (the DMX channels,
// the CANopen nodes to restart) that still hold their reset values.
std::vector<ShownTable> shownTables(const Project& project, const LanguageTable& texts, bool enabledOnly);

struct ShownField {
    std::string caption;
    std::string value;
};

struct ShownVariable {
    int number = 0;
    std::vector<ShownField> fields;
};

struct ShownMeter {
    int number = 0;
    std::vector<ShownField> fields;
    std::vector<ShownVariable> variables;
};

struct ShownMeters {
    bool present = false; // the variant has M_Bus.xml
    std::vector<ShownMeter> meters;
    std::optional<Fault> unreadable;
};

// The M-Bus meters of M_Bus.xml and their variables.
ShownMeters shownMeters(const Project& project);

} // namespace mosaicor
