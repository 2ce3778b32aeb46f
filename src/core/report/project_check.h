#pragma once

#include <string>
#include <vector>

#include "core/shell/project.h"

namespace mosaicor {

class LanguageTable;

// One line of the project check: the file's name and "OK", a warning or what is wrong with it.
struct CheckLine {
    std::string text;
    bool failed = false; // the window's OK refuses the file (a warning leaves it false)
};

// The check of the communication parameters and of every table file the project has switched
// on, as their windows' OK would run it, with the warnings the windows show without refusing.
std::vector<CheckLine> checkProjectFiles(const Project& project, const LanguageTable& texts);

} // namespace mosaicor
