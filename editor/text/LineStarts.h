#pragma once

#include <QStringView>

#include "editor/text/BlockedStarts.h"

namespace hexquill {

// Where each line of a text starts, in blocks of lines that each know
// where they start, so that an edit anywhere, after any other, rewrites
// its own block and moves the starts of the blocks after it, never the
// lines between it and the edit before.
class LineStarts {
public:
    LineStarts();

    // Always at least one line: an empty text is one empty line.
    qsizetype count() const { return starts_.count(); }
    qsizetype start(qsizetype line) const { return starts_.start(line); }
    // The line holding `position`: the last one starting at or before it.
    qsizetype lineOf(qsizetype position) const { return starts_.find(position); }

    struct Line {
        qsizetype start;
    };
    // An edit whose memory is had: applying it cannot fail.
    struct Edit {
        qsizetype position = 0;
        qsizetype removed = 0;
        QStringView inserted;
        qsizetype line = 0;      // where the edit starts
        qsizetype lastLine = 0;  // where the removed text ends
        qsizetype insertedBreaks = 0;
        BlockedStarts<Line>::Plan plan;

        bool changesLines() const { return lastLine > line || insertedBreaks > 0; }
    };
    // Counts the line breaks that `removed` characters at `position` being
    // replaced by `inserted` bring, and has the memory for them; throws
    // std::bad_alloc, with nothing changed, when memory runs out.
    Edit prepare(qsizetype position, qsizetype removed, QStringView inserted);
    void apply(Edit& edit);

private:
    BlockedStarts<Line> starts_;
};

}  // namespace hexquill
