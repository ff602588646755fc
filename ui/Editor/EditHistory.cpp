#include "ui/Editor/EditHistory.h"

namespace hexquill {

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
    if (done_.empty()) return std::nullopt;
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return undone_.back();
}

std::optional<TextEdit> EditHistory::redo() {
    typing_ = false;
    if (undone_.empty()) return std::nullopt;
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return done_.back();
}

}  // namespace hexquill
