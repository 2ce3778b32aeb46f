#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/fault.h"
#include "core/project/project.h"

namespace mosaicor {

class LanguageTable;

// One value that differs, in shown form; the side without it has none.
struct ValueChange {
    std::string caption;
    std::optional<std::string> oldValue;
    std::optional<std::string> newValue;
};

enum class ChangeKind { Added, Removed, Changed };

struct ParameterChange {
    std::string element; // in ParGen.xml
    ValueChange value;
};

// A table row by its number: an added or removed row lists all its cells, a changed one
// the cells that differ.
struct RowChange {
    ChangeKind kind = ChangeKind::Changed;
    std::string table; // the file name without extension
    std::string section;
    int row = 0;
    std::vector<ValueChange> cells;
};

// A meter (variable 0) or one of its variables, by number.
struct MeterChange {
    ChangeKind kind = ChangeKind::Changed;
    int meter = 0;
    int variable = 0;
    std::vector<ValueChange> fields;
};

struct ProjectDiff {
    std::vector<ParameterChange> parameters;
    std::vector<RowChange> rows;
    std::vector<MeterChange> meters;
    // Files of either side that could not be read; what they hold is not compared.
    std::vector<Fault> unreadable;

    bool equal() const { return parameters.empty() && rows.empty() && meters.empty(); }
};

// What differs between two projects of the variant, by meaning: the communication
// parameters in their shown form, the rows of every table up to its end, the meters and their
// variables. Reads both projects and writes nothing.
ProjectDiff diffProjects(const Project& oldProject, const Project& newProject, const LanguageTable& texts);

} // namespace mosaicor
