#include "editor/text/LineStarts.h"

#include <algorithm>

namespace hexquill {

LineStarts::LineStarts() {
    BlockedStarts<Line>::Plan first = starts_.plan(0, 0, 1);
    starts_.apply(first, 0, [] { return Line{0}; });
}

LineStarts::Edit LineStarts::prepare(qsizetype position, qsizetype removed, QStringView inserted) {
    const auto breaks = static_cast<qsizetype>(std::count(inserted.begin(), inserted.end(), u'\n'));
    const qsizetype line = lineOf(position);
    const qsizetype lastLine = lineOf(position + removed);
    // The first line stays whatever the edit; those after it within the
    // edit give way to the ones it brings.
    return {position, removed, inserted, line, lastLine, breaks, starts_.plan(line + 1, lastLine + 1, breaks)};
}

void LineStarts::apply(Edit& edit) {
    const char16_t* const begin = edit.inserted.utf16();
    const char16_t* c = begin;
    starts_.apply(edit.plan, edit.inserted.size() - edit.removed, [&c, begin, &edit] {
        while (*c != u'\n') ++c;
        return Line{edit.position + 1 + (c++ - begin)};
    });
}

}  // namespace hexquill
