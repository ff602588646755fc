#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "editor/text/LineStarts.h"

namespace hexquill {

// The editor's text, with the start of every line indexed so that a line
// is found without walking the text. Lines end with '\n' only; other line
// breaks are turned into it on the way in.
//
// The text is kept in pieces, so that an edit costs what it changes and
// not what follows it: a large insertion is kept as the string it came in,
// shared rather than copied, and an edit inside it splits it; small pieces
// next to each other are joined, so there are never many.
class TextBuffer {
public:
    TextBuffer();

    qsizetype size() const { return size_; }
    QChar at(qsizetype position) const;
    // As QString::mid: no further than the end.
    QString mid(qsizetype position, qsizetype length) const;
    QString toString() const { return mid(0, size_); }
    // The text as the pieces it is kept in, in order; none is empty.
    std::vector<QStringView> pieces() const;

    qsizetype lineCount() const { return lines_.count(); }
    qsizetype lineStart(qsizetype line) const { return lines_.start(line); }
    // Where the line's '\n' stands, or the end of the text for the last line.
    qsizetype lineEnd(qsizetype line) const;
    qsizetype lineOf(qsizetype position) const { return lines_.lineOf(position); }

    // Replaces `length` characters at `position`; `with` must hold '\n'
    // line breaks only (the document turns the others into it; debug
    // builds check). True when lines were
    // added or removed. When memory runs out it throws std::bad_alloc and
    // leaves the text as it was.
    bool replace(qsizetype position, qsizetype length, const QString& with);

private:
    struct Piece {
        QString storage;
        qsizetype offset = 0;
        qsizetype length = 0;

        QStringView view() const { return QStringView(storage).sliced(offset, length); }
    };

    // The piece holding `position`, or the count of pieces at the end.
    qsizetype pieceAt(qsizetype position) const;
    static std::vector<Piece> Joined(const std::vector<Piece>& run);

    std::vector<Piece> pieces_;
    std::vector<qsizetype> pieceStarts_;
    LineStarts lines_;
    qsizetype size_ = 0;
};

// "\r\n", a lone "\r" and the Unicode line and paragraph separators become
// '\n', as a paste into a plain editor gives them.
QString NormalizeLineBreaks(const QString& text);

}  // namespace hexquill
