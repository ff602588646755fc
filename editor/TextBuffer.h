#pragma once

#include <QString>
#include <vector>

namespace hexquill {

// The editor's text in one piece, with the start of every line indexed so
// that a line is found without walking the text. Lines end with '\n' only;
// other line breaks are turned into it on the way in.
class TextBuffer {
public:
    TextBuffer();

    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }

    // Always at least one line: an empty text is one empty line.
    qsizetype lineCount() const { return static_cast<qsizetype>(lineStarts_.size()); }
    qsizetype lineStart(qsizetype line) const { return lineStarts_[static_cast<std::size_t>(line)]; }
    // Where the line's '\n' stands, or the end of the text for the last line.
    qsizetype lineEnd(qsizetype line) const;
    qsizetype lineOf(qsizetype position) const;

    // Replaces `length` characters at `position`; `with` must hold '\n'
    // line breaks only (see NormalizeLineBreaks). When memory runs out it
    // throws std::bad_alloc and leaves the text as it was.
    void replace(qsizetype position, qsizetype length, const QString& with);

private:
    QString text_;
    std::vector<qsizetype> lineStarts_;
};

// "\r\n", a lone "\r" and the Unicode line and paragraph separators become
// '\n', as a paste into a plain editor gives them.
QString NormalizeLineBreaks(const QString& text);

}  // namespace hexquill
