#pragma once

#include <string>
#include <vector>

namespace mosaicor {

// The one row clipboard of the process: Copy Row in any table window fills it, Paste Row
// reads it. Each window remembers per grid whether the last copy came from there.
class RowClipboard {
public:
    const std::vector<std::string>& texts() const { return texts_; }
    void set(std::vector<std::string> texts) { texts_ = std::move(texts); }

    // The instance every table window of the running program shares.
    static RowClipboard& process();

private:
    std::vector<std::string> texts_;
};

// Message entries of the row operations.
inline constexpr int kMsgRowAlreadyUsed = 1100;    // Yes/No before overwriting a used row
inline constexpr int kMsgCopyValuesInvalid = 1101; // clipboard does not fit the grid
inline constexpr int kMsgCopyBeforePaste = 1102;   // last copy not taken from this grid

} // namespace mosaicor
