#include "editor/EditHistory.h"

namespace hexquill {

namespace {

// Moves the newest edit of `from` onto `to` and gives it back.
std::optional<TextEdit> MoveNewest(std::vector<TextEdit>& from, std::vector<TextEdit>& to) {
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back();
}

}  // namespace

void EditHistory::record(TextEdit edit, bool typed) {
    undone_.clear();
    if (typed && typing_ && edit.removed.isEmpty()) {
        TextEdit& last = done_.back();
        if (edit.position == last.position + last.inserted.size()) {
            last.inserted += edit.inserted;
            return;
        }
    }
    done_.push_back(std::move(edit));
    typing_ = typed;
}

void EditHistory::clear() {
    done_.clear();
    undone_.clear();
    typing_ = false;
}

std::optional<TextEdit> EditHistory::undo() {
    typing_ = false;
    return MoveNewest(done_, undone_);
}

std::optional<TextEdit> EditHistory::redo() {
    typing_ = false;
    return MoveNewest(undone_, done_);
}

}  // namespace hexquill
