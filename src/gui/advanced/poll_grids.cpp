/*
 * Builds the two poll grids of the advanced functions window and moves data between them and the
 * converter's replies. The status grid has Read Status, Write Status and Description columns and
 * the errors grid Read Errors and Description, listed in the order of the column enums, with one
 * row per poll the converter can number. showPolls fills the descriptions at each opening and the
 * apply functions take in replies. copyStatus and pollsToDisable turn the Write Status column into
 * what is sent.
 */
#include "gui/advanced/poll_grids.h"

#include <algorithm>
#include <string>

#include "core/lang/language_table.h"

namespace mosaicor::gui {
namespace {

constexpr int kRows = static_cast<int>(kMaxPolls);

ColumnSpec textColumn(int headerEntry) {
    ColumnSpec column;
    column.headerEntry = headerEntry;
    column.stored = false;
    return column;
}

// The number of rows a list of this size fills: a longer list stops at the last grid row, and a
// shorter one leaves the rows below it untouched.
int coveredRows(std::size_t polls) { return static_cast<int>(std::min<std::size_t>(polls, kRows)); }

} // namespace

Grid makePollStatusGrid() {
    GridSpec spec;
    spec.rowCount = kRows;
    spec.columns = {textColumn(825), textColumn(826), textColumn(827)};
    // The columns above are listed in poll_status order, so indexing by the enum picks the Write
    // Status column.
    ColumnSpec& write = spec.columns[poll_status::WriteStatus];
    write.editor = EditorKind::List;
    write.resetValue = kPollEnabled;
    write.choices = ChoiceList::texts({std::string(kPollEnabled), std::string(kPollDisabled)});
    return Grid(std::move(spec));
}

Grid makePollErrorsGrid() {
    GridSpec spec;
    spec.rowCount = kRows;
    spec.columns = {textColumn(830), textColumn(831)};
    return Grid(std::move(spec));
}

void showPolls(Grid& status, Grid& errors, const PollList& polls, const LanguageTable& texts) {
    status.reset();
    errors.reset();
    for (int row = 1; row <= coveredRows(polls.size()); ++row) {
        const std::string description = pollDescription(polls[static_cast<std::size_t>(row - 1)], texts);
        status.setCell(row, poll_status::Description, description);
        errors.setCell(row, poll_errors::Description, description);
    }
}

void applyStatusReply(Grid& status, const StatusReply& reply) {
    for (int row = 1; row <= coveredRows(reply.disabled.size()); ++row)
        status.assignCell(row, poll_status::ReadStatus,
                          reply.disabled[static_cast<std::size_t>(row - 1)] ? kPollDisabled : kPollEnabled);
}

void applyErrorsReply(Grid& errors, const ErrorsReply& reply) {
    for (int row = 1; row <= coveredRows(reply.counts.size()); ++row)
        errors.setCell(row, poll_errors::ReadErrors, std::to_string(reply.counts[static_cast<std::size_t>(row - 1)]));
}

void copyStatus(Grid& status) {
    for (int row = 1; row <= status.rowCount(); ++row) {
        const std::string& read = status.cell(row, poll_status::ReadStatus);
        if (read == kPollEnabled || read == kPollDisabled) status.setCell(row, poll_status::WriteStatus, read);
    }
}

// Anything but "Disable", an empty cell included, counts as enabled.
std::vector<bool> pollsToDisable(const Grid& status) {
    std::vector<bool> disabled(static_cast<std::size_t>(status.rowCount()));
    for (int row = 1; row <= status.rowCount(); ++row)
        disabled[static_cast<std::size_t>(row - 1)] = status.cell(row, poll_status::WriteStatus) == kPollDisabled;
    return disabled;
}

} // namespace mosaicor::gui
