#pragma once

#include <string>
#include <vector>

#include "core/project/project.h"

namespace mosaicor {

class LanguageTable;

// One line of the project check: a file and "OK", a warning or what is wrong with it.
struct CheckLine {
    ProjectFile file;
    std::string text;    // without the file's name
    bool failed = false; // the window's OK refuses the file (a warning leaves it false)

    std::string shown() const { return std::string(projectFileName(file)) + ": " + text; }
};

// The check of the communication parameters and of every table file the project has switched
// on, as their windows' OK would run it, with the warnings the windows show without refusing.
std::vector<CheckLine> checkProject(const Project& project, const LanguageTable& texts);

} // namespace mosaicor
