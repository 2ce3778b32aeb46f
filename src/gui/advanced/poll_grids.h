#pragma once

#include <string_view>
#include <vector>

#include "core/net/advanced_codec.h"
#include "core/tables/advanced_polls.h"
#include "core/tables/grid.h"

namespace mosaicor {
class LanguageTable;
}

namespace mosaicor::gui {

// The two poll grids of the advanced functions window. Row p + 1 stands for poll p, the
// numbering the converter uses, for every poll it can number.
namespace poll_status {
enum Column : int { ReadStatus, WriteStatus, Description, kCount };
}
namespace poll_errors {
enum Column : int { ReadErrors, Description, kCount };
}

// The converter's state words of a poll, as the status grid shows them.
inline constexpr std::string_view kPollEnabled = "Enable";
inline constexpr std::string_view kPollDisabled = "Disable";

Grid makePollStatusGrid();
Grid makePollErrorsGrid();

// A fresh opening: every Write Status back to "Enable", the readings of the last opening and
// the descriptions cleared, then one description per poll of the project.
void showPolls(Grid& status, Grid& errors, const PollList& polls, const LanguageTable& texts);

// The polls the reply covers get their Read Status; polls past the grid are left out.
void applyStatusReply(Grid& status, const StatusReply& reply);
// The counts in decimal from row 1 down.
void applyErrorsReply(Grid& errors, const ErrorsReply& reply);

// Copy Status: each Read Status that is a state word becomes the row's Write Status.
void copyStatus(Grid& status);
// What Write Status sends: a poll is disabled exactly when its Write Status reads "Disable".
std::vector<bool> pollsToDisable(const Grid& status);

} // namespace mosaicor::gui
