#pragma once

#include <QStringView>

#include "editor/text/GapVector.h"

namespace hexquill {

// Where each line of a text starts. An edit shifts the lines after it by
// the same amount; that shift is kept as one pending step instead of being
// added to every later start, and is carried over only the lines between
// one edit and the next, so an edit near the start of millions of lines
// costs what an edit at their end does.
class LineStarts {
public:
    LineStarts();

    // Always at least one line: an empty text is one empty line.
    qsizetype count() const { return starts_.size(); }
    qsizetype start(qsizetype line) const { return starts_[line] + (line > stepLine_ ? step_ : 0); }
    // The line holding `position`: the last one starting at or before it.
    qsizetype lineOf(qsizetype position) const;

    // An edit whose room is reserved: applying it cannot fail.
    struct Edit {
        qsizetype position = 0;
        qsizetype removed = 0;
        QStringView inserted;
        qsizetype line = 0;      // where the edit starts
        qsizetype lastLine = 0;  // where the removed text ends
        qsizetype insertedBreaks = 0;

        bool changesLines() const { return lastLine > line || insertedBreaks > 0; }
    };
    // Counts the line breaks that `removed` characters at `position` being
    // replaced by `inserted` bring, and makes room for them; throws
    // std::bad_alloc, with nothing changed, when memory runs out.
    Edit prepare(qsizetype position, qsizetype removed, QStringView inserted);
    void apply(const Edit& edit);

private:
    void moveStepTo(qsizetype line);

    // Lines after stepLine_ start step_ later than stored.
    GapVector<qsizetype> starts_;
    qsizetype stepLine_ = 0;
    qsizetype step_ = 0;
};

}  // namespace hexquill
