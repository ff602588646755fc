#include "editor/text/LineStarts.h"

#include <algorithm>

namespace hexquill {

LineStarts::LineStarts() {
    starts_.reserveMore(1);
    starts_.insertUnset(0, 1);
    starts_[0] = 0;
}

qsizetype LineStarts::lineOf(qsizetype position) const {
    qsizetype low = 0;  // starts at or before `position`
    qsizetype high = count();  // starts after it
    while (high - low > 1) {
        const qsizetype middle = low + (high - low) / 2;
        if (start(middle) <= position) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

LineStarts::Edit LineStarts::prepare(qsizetype position, qsizetype removed, QStringView inserted) {
    const auto breaks = static_cast<qsizetype>(std::count(inserted.begin(), inserted.end(), u'\n'));
    const qsizetype line = lineOf(position);
    const qsizetype lastLine = lineOf(position + removed);
    if (breaks > lastLine - line) starts_.reserveMore(breaks - (lastLine - line));
    return {position, removed, inserted, line, lastLine, breaks};
}

void LineStarts::apply(const Edit& edit) {
    const qsizetype line = edit.line;
    moveStepTo(line);
    starts_.erase(line + 1, edit.lastLine - line);
    // With nothing after the edit's line there is no step to carry.
    step_ = line + 1 == count() ? 0 : step_ + edit.inserted.size() - edit.removed;

    starts_.insertUnset(line + 1, edit.insertedBreaks);
    // The new lines stand after the step's line, so they are stored less the step.
    const qsizetype end = line + 1 + edit.insertedBreaks;
    const char16_t* const begin = edit.inserted.utf16();
    const qsizetype base = edit.position + 1 - step_;
    qsizetype next = line + 1;
    for (const char16_t* c = begin; next != end; ++c) {
        if (*c == u'\n') starts_[next++] = base + (c - begin);
    }
    starts_.shrinkWhenSparse();
}

// Stores the step into the lines between its place and `line`, so that it
// applies to the lines after `line` only.
void LineStarts::moveStepTo(qsizetype line) {
    if (step_ == 0) {
        stepLine_ = line;
        return;
    }
    const qsizetype step = step_;
    if (line > stepLine_) {
        starts_.forEachRun(stepLine_ + 1, line + 1, [step](qsizetype* first, qsizetype* last) {
            for (; first != last; ++first) *first += step;
        });
    } else if (line < stepLine_) {
        starts_.forEachRun(line + 1, stepLine_ + 1, [step](qsizetype* first, qsizetype* last) {
            for (; first != last; ++first) *first -= step;
        });
    }
    stepLine_ = line;
}

}  // namespace hexquill
