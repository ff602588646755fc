#include "editor/text/EditHistory.h"

#include <algorithm>

namespace hexquill {

namespace {

constexpr qsizetype kMinimumBudget = qsizetype{64} << 20;
// Typing goes on inside the step of an insertion up to this long, and in a
// step of its own joined to it after a longer one.
constexpr qsizetype kLongestExtended = 65536;

}  // namespace

qsizetype EditHistory::bytesOf(const Step& step) {
    return (step.edit.removed.size() + step.edit.inserted.size()) * static_cast<qsizetype>(sizeof(QChar));
}

bool EditHistory::continuesTyping(const Step& last, const TextEdit& edit) const {
    const TextEdit& previous = last.edit;
    if (last.kind == Kind::CharacterRemoved || previous.inserted.isEmpty() || previous.inserted.endsWith(u'\n')) return false;
    if (previous.position + previous.inserted.size() != edit.position) return false;
    // Nothing may have entered the store since.
    return !last.inserted.empty() && last.inserted.back().origin + last.inserted.back().length == nextOrigin_;
}

bool EditHistory::mergeRemoved(Step& last, const TextEdit& edit, const std::vector<Run>& removed) {
    if (last.kind != Kind::CharacterRemoved || removed.size() != 1 || last.removed.size() != 1) return false;
    Run& before = last.removed.front();
    const Run& taken = removed.front();
    if (edit.position == last.edit.position && before.origin + before.length == taken.origin) {
        // Delete, once more at the same place.
        last.edit.removed += edit.removed;
        before.length += taken.length;
        return true;
    }
    if (edit.position + edit.removed.size() == last.edit.position && taken.origin + taken.length == before.origin) {
        // Backspace, once more just before.
        last.edit.removed.prepend(edit.removed);
        last.edit.position = edit.position;
        before = {before.length + taken.length, taken.origin};
        return true;
    }
    return false;
}

void EditHistory::record(TextEdit edit, Kind kind, qsizetype textSize) {
    for (const Step& step : undone_) bytes_ -= bytesOf(step);
    undone_.clear();

    std::vector<Run> inserted;
    if (!edit.inserted.isEmpty()) inserted.push_back({edit.inserted.size(), nextOrigin_});
    const std::vector<Run> removed = origins_.runs(edit.position, edit.removed.size());
    CharacterOrigins::Replacement originsChange = origins_.prepare(edit.position, edit.removed.size(), inserted);
    origins_.apply(originsChange);

    bool merged = false;
    if (!done_.empty()) {
        Step& last = done_.back();
        const qsizetype before = bytesOf(last);
        if (kind == Kind::Typed && continuesTyping(last, edit)) {
            // A long insertion is shared with the text; appending to it
            // would copy it.
            if (last.edit.inserted.size() <= kLongestExtended) {
                last.edit.inserted += edit.inserted;
                last.inserted.back().length += edit.inserted.size();
                merged = true;
            } else {
                edit.joinsPrevious = true;
            }
        }
        if (kind == Kind::CharacterRemoved) merged = mergeRemoved(last, edit, removed);
        if (merged) bytes_ += bytesOf(last) - before;
    }
    nextOrigin_ += edit.inserted.size();
    if (!merged) {
        Step step{std::move(edit), kind, removed, std::move(inserted)};
        bytes_ += bytesOf(step);
        done_.push_back(std::move(step));
    }
    dropBeyond(std::max(kMinimumBudget, 2 * textSize * static_cast<qsizetype>(sizeof(QChar))));
}

void EditHistory::dropBeyond(qsizetype budget) {
    std::size_t dropped = 0;
    while (bytes_ > budget && dropped + 1 < done_.size()) bytes_ -= bytesOf(done_[dropped++]);
    done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(dropped));
}

void EditHistory::clear(qsizetype textSize) {
    done_.clear();
    undone_.clear();
    origins_.reset(textSize, nextOrigin_);
    nextOrigin_ += textSize;
    bytes_ = 0;
}

std::optional<EditHistory::PendingStep> EditHistory::prepareUndo() { return prepare(done_, undone_, true); }

std::optional<EditHistory::PendingStep> EditHistory::prepareRedo() { return prepare(undone_, done_, false); }

std::optional<EditHistory::PendingStep> EditHistory::prepare(std::vector<Step>& from, std::vector<Step>& to,
                                                             bool undoing) {
    if (from.empty()) return std::nullopt;
    const Step& step = from.back();
    const QString& goes = undoing ? step.edit.inserted : step.edit.removed;
    CharacterOrigins::Replacement originsChange =
        origins_.prepare(step.edit.position, goes.size(), undoing ? step.removed : step.inserted);
    if (to.size() == to.capacity()) to.reserve(2 * to.size() + 1);
    return PendingStep(from, to, origins_, std::move(originsChange));
}

void EditHistory::PendingStep::commit() noexcept {
    origins_->apply(originsChange_);
    to_->push_back(std::move(from_->back()));
    from_->pop_back();
}

}  // namespace hexquill
