#include "editor/EditHistory.h"

#include <algorithm>

namespace hexquill {

namespace {

constexpr qsizetype kMinimumBudget = qsizetype{64} << 20;

}  // namespace

qsizetype EditHistory::bytesOf(const Step& step) {
    return (step.edit.removed.size() + step.edit.inserted.size()) * static_cast<qsizetype>(sizeof(QChar));
}

std::vector<EditHistory::Run> EditHistory::replaceOrigins(qsizetype position, qsizetype length,
                                                          const std::vector<Run>& with) {
    // Splits the runs so that `at` falls between two; returns the index of
    // the run that starts there.
    const auto splitAt = [this](qsizetype at) {
        qsizetype start = 0;
        for (std::size_t i = 0; i < origins_.size(); ++i) {
            if (start == at) return i;
            if (at < start + origins_[i].length) {
                const Run tail{start + origins_[i].length - at, origins_[i].origin + (at - start)};
                origins_[i].length = at - start;
                origins_.insert(origins_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
                return i + 1;
            }
            start += origins_[i].length;
        }
        return origins_.size();
    };
    const std::size_t first = splitAt(position);
    const std::size_t last = splitAt(position + length);
    const auto begin = origins_.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<Run> replaced(begin, origins_.begin() + static_cast<std::ptrdiff_t>(last));
    const auto kept = origins_.erase(begin, origins_.begin() + static_cast<std::ptrdiff_t>(last));
    origins_.insert(kept, with.begin(), with.end());
    coalesce(origins_);
    coalesce(replaced);
    return replaced;
}

void EditHistory::coalesce(std::vector<Run>& runs) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].length == 0) continue;
        if (kept > 0 && runs[kept - 1].origin + runs[kept - 1].length == runs[i].origin) {
            runs[kept - 1].length += runs[i].length;
        } else {
            runs[kept++] = runs[i];
        }
    }
    runs.resize(kept);
}

bool EditHistory::mergeTyped(Step& last, const TextEdit& edit) {
    const TextEdit& previous = last.edit;
    if (last.kind == Kind::CharacterRemoved || previous.inserted.isEmpty() || previous.inserted.endsWith(u'\n')) return false;
    if (previous.position + previous.inserted.size() != edit.position) return false;
    // Nothing may have entered the store since.
    if (last.inserted.empty() || last.inserted.back().origin + last.inserted.back().length != nextOrigin_) return false;
    last.edit.inserted += edit.inserted;
    last.inserted.back().length += edit.inserted.size();
    return true;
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
    const std::vector<Run> removed = replaceOrigins(edit.position, edit.removed.size(), inserted);

    bool merged = false;
    if (!done_.empty()) {
        Step& last = done_.back();
        const qsizetype before = bytesOf(last);
        if (kind == Kind::Typed) merged = mergeTyped(last, edit);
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
    origins_.clear();
    if (textSize > 0) origins_.push_back({textSize, nextOrigin_});
    nextOrigin_ += textSize;
    bytes_ = 0;
}

std::optional<TextEdit> EditHistory::undo() {
    if (done_.empty()) return std::nullopt;
    Step step = std::move(done_.back());
    done_.pop_back();
    replaceOrigins(step.edit.position, step.edit.inserted.size(), step.removed);
    undone_.push_back(std::move(step));
    return undone_.back().edit;
}

std::optional<TextEdit> EditHistory::redo() {
    if (undone_.empty()) return std::nullopt;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    replaceOrigins(step.edit.position, step.edit.removed.size(), step.inserted);
    done_.push_back(std::move(step));
    return done_.back().edit;
}

}  // namespace hexquill
