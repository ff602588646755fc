#include "editor/text/LineStarts.h"

#include "editor/text/LineBreaks.h"

namespace hexquill {

LineStarts::LineStarts() {
    BlockedStarts<Line>::Plan first = starts_.plan(0, 0, 1);
    starts_.apply(first, 0, [] { return Line{0}; });
}

LineStarts::Edit LineStarts::prepare(qsizetype position, qsizetype removed, QStringView inserted) {
    const qsizetype breaks = CountLineBreaks(inserted);
    const qsizetype line = lineOf(position);
    const qsizetype lastLine = lineOf(position + removed);
    // The first line stays whatever the edit; those after it within the
    // edit give way to the ones it brings.
    return {position, removed, inserted, line, lastLine, breaks, starts_.plan(line + 1, lastLine + 1, breaks)};
}

void LineStarts::apply(Edit& edit) {
    LineBreakFinder lineBreaks(edit.inserted);
    starts_.apply(edit.plan, edit.inserted.size() - edit.removed,
                  [&lineBreaks, &edit] { return Line{edit.position + 1 + lineBreaks.next()}; });
}

}  // namespace hexquill
