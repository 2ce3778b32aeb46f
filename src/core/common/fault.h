#pragma once

#include <string>
#include <vector>

namespace mosaicor {

// A further text of a message made of several entries, followed by its own appended text.
struct FaultPart {
    int entry = -1;
    std::string appended;
    friend bool operator==(const FaultPart&, const FaultPart&) = default;
};

// A fault found by a check or an action, rendered into a message by the language layer.
// The core never builds user-visible sentences itself.
struct Fault {
    int entry = -1;               // language table entry of the fault text
    std::string appended;         // text put behind the entry, e.g. the bound in force
    int row = 0;                  // table row, 0 when the fault is not about a row
    int rowEntry = -1;            // entry of the window's "Error row " text, used when row > 0
    std::string fixedText;        // a fixed English text that replaces the entry
    std::vector<FaultPart> parts; // texts that follow the first one, in order

    Fault& then(int partEntry, std::string partAppended = {}) {
        parts.push_back({partEntry, std::move(partAppended)});
        return *this;
    }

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
