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
    const QStringView inserted(with);
    const auto addedCount = static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), u'\n'));
    const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    const auto last = std::upper_bound(first, lineStarts_.end(), position + length);
    const auto firstIndex = first - lineStarts_.begin();
    const auto lastIndex = last - lineStarts_.begin();
    // All that may fail for want of memory happens before anything changes,
    // so that a failed edit leaves the text as it was. The room for more
    // lines is taken apart from the index, so that it is given back when the
    // text cannot be had.
    const std::size_t lineCountAfter = lineStarts_.size() - static_cast<std::size_t>(lastIndex - firstIndex) + addedCount;
    std::vector<qsizetype> grown;
    if (lineCountAfter > lineStarts_.capacity()) grown.reserve(lineCountAfter);
    // QString allocates the new text before it lets go of the old.
    if (position == 0 && length == text_.size()) {
        text_ = with;  // shares the new text instead of copying it
    } else {
        text_.replace(position, length, with);
    }
    if (grown.capacity() != 0) {
        grown.assign(lineStarts_.begin(), lineStarts_.end());
        lineStarts_.swap(grown);
    }

    // Lines that started inside the replaced range go; those after it move,
    // and the inserted text's lines take the room between, filled in place
    // rather than gathered first: a paste may bring millions.
    const qsizetype shift = with.size() - length;
    std::for_each(lineStarts_.begin() + lastIndex, lineStarts_.end(), [shift](qsizetype& start) { start += shift; });
    const auto kept = lineStarts_.erase(lineStarts_.begin() + firstIndex, lineStarts_.begin() + lastIndex);
    auto added = lineStarts_.insert(kept, addedCount, 0);
    const auto addedEnd = added + static_cast<qsizetype>(addedCount);
    const char16_t* const begin = inserted.utf16();
    for (const char16_t* c = begin; added != addedEnd; ++c) {
        if (*c == u'\n') *added++ = position + (c - begin) + 1;
    }
}

// One pass from the text into a new one: QString::replace moves the rest of
// the text once for every thousand CR LFs, which made a paste of many short
// lines slow.
QString NormalizeLineBreaks(const QString& text) {
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* const first = std::find_if(begin, end, IsLineBreak);
    if (first == end) return text;
    QString normalized(text.size(), Qt::Uninitialized);
    QChar* out = std::copy(begin, first, normalized.data());
    for (const QChar* in = first; in != end; ++in) {
        const char16_t c = in->unicode();
        // Most characters are none of the four; those that are take the branch.
        if (c > u'\r' && c < u'\u2028') {
            *out++ = c;
        } else if (c != u'\r' || in + 1 == end || in[1] != u'\n') {  // a CR's LF stays instead
            *out++ = IsLineBreak(c) ? QChar(u'\n') : QChar(c);
        }
    }
    normalized.truncate(out - normalized.constData());
    return normalized;
}

}  // namespace hexquill
