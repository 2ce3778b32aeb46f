#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace mosaicor::gui {

// Undo and redo over whole snapshots of a window's data: `record` after each change keeps
// the state before it; `undo` and `redo` hand back the state to show. Cleared at each show.
template <class State> class SnapshotHistory {
public:
    static constexpr std::size_t kLimit = 100;

    void reset(State state) {
        undo_.clear();
        redo_.clear();
        current_ = std::move(state);
    }
    // A new step; the redo steps are dropped.
    void record(State state) {
        undo_.push_back(std::move(current_));
        if (undo_.size() > kLimit) undo_.pop_front();
        redo_.clear();
        current_ = std::move(state);
    }
    // Replaces the current state without a new step (typing on in the same field).
    void amend(State state) { current_ = std::move(state); }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The state to show, or null when there is none.
    const State* undo() { return step(undo_, redo_); }
    const State* redo() { return step(redo_, undo_); }

private:
    const State* step(std::deque<State>& from, std::deque<State>& to) {
        if (from.empty()) return nullptr;
        to.push_back(std::move(current_));
        current_ = std::move(from.back());
        from.pop_back();
        return &current_;
    }

    std::deque<State> undo_, redo_;
    State current_{};
};

} // namespace mosaicor::gui
