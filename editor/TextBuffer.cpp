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
    // Lines that started inside the replaced range go; those after it move.
    const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    const auto last = std::upper_bound(first, lineStarts_.end(), position + length);
    const qsizetype shift = with.size() - length;
    std::for_each(last, lineStarts_.end(), [shift](qsizetype& start) { start += shift; });

    std::vector<qsizetype> added;
    for (qsizetype i = with.indexOf(u'\n'); i >= 0; i = with.indexOf(u'\n', i + 1)) added.push_back(position + i + 1);
    const auto kept = lineStarts_.erase(first, last);
    lineStarts_.insert(kept, added.begin(), added.end());

    if (text_.isEmpty()) {
        text_ = with;  // shares the pasted text instead of copying it
    } else {
        text_.replace(position, length, with);
    }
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
