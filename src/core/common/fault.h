#pragma once

#include <string>

namespace mosaicor {

// A fault found by a check or an action, rendered into a message by the language layer.
// The core never builds user-visible sentences itself.
struct Fault {
    int entry = -1;          // language table entry of the fault text
    std::string appended;    // text put behind the entry, e.g. the bound in force
    int row = 0;             // table row, 0 when the fault is not about a row
    int rowEntry = -1;       // entry of the window's "Error row " text, used when row > 0
    std::string fixedText;   // a fixed English text that replaces the entry

    static Fault message(int entry, std::string appended = {}) {
        Fault f;
        f.entry = entry;
        f.appended = std::move(appended);
        return f;
    }
    static Fault fixed(std::string text) {
        Fault f;
        f.fixedText = std::move(text);
        return f;
    }
    friend bool operator==(const Fault&, const Fault&) = default;
};

} // namespace mosaicor
