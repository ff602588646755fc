#include "editor/TextBuffer.h"

#include <algorithm>

namespace hexquill {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

}  // namespace

TextBuffer::TextBuffer() : lineStarts_{0} {}

qsizetype TextBuffer::lineEnd(qsizetype line) const {
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : text_.size();
}

qsizetype TextBuffer::lineOf(qsizetype position) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<qsizetype>(after - lineStarts_.begin()) - 1;
}

void TextBuffer::replace(qsizetype position, qsizetype length, const QString& with) {
    // All that may fail for want of memory happens before anything changes,
    // so that a failed edit leaves the text as it was.
    std::vector<qsizetype> added;
    for (qsizetype i = with.indexOf(u'\n'); i >= 0; i = with.indexOf(u'\n', i + 1)) added.push_back(position + i + 1);
    const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    const auto last = std::upper_bound(first, lineStarts_.end(), position + length);
    const auto firstIndex = first - lineStarts_.begin();
    const auto lastIndex = last - lineStarts_.begin();
    lineStarts_.reserve(lineStarts_.size() - static_cast<std::size_t>(lastIndex - firstIndex) + added.size());
    // QString allocates the new text before it lets go of the old.
    if (position == 0 && length == text_.size()) {
        text_ = with;  // shares the new text instead of copying it
    } else {
        text_.replace(position, length, with);
    }

    // Lines that started inside the replaced range go; those after it move.
    const qsizetype shift = with.size() - length;
    std::for_each(lineStarts_.begin() + lastIndex, lineStarts_.end(), [shift](qsizetype& start) { start += shift; });
    const auto kept = lineStarts_.erase(lineStarts_.begin() + firstIndex, lineStarts_.begin() + lastIndex);
    lineStarts_.insert(kept, added.begin(), added.end());
}

QString NormalizeLineBreaks(QString text) {
    if (std::none_of(text.cbegin(), text.cend(), IsLineBreak)) return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (IsLineBreak(c)) c = u'\n';
    }
    return text;
}

}  // namespace hexquill
