#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <optional>
#include <unordered_map>
#include <vector>

#include "editor/TextBuffer.h"

namespace hexquill {

// Where each line of the text breaks into rows on the screen: at a word
// boundary where one fits, anywhere in a run that is longer than the row.
// Rows are found only for the lines that are looked at, and only as far
// into a line as needed, so a long paste costs nothing until it is shown.
class LineWrapper {
public:
    struct Row {
        qsizetype start = 0;  // in the text
        qsizetype end = 0;    // the next row's start, or the line's end
    };

    void setFont(const QFont& font);
    void setWidth(qreal width);

    // Row `index` of `line`, or none past the line's last row.
    std::optional<Row> row(const TextBuffer& buffer, qsizetype line, qsizetype index) const;
    // The row holding `position`; a position where a line wraps belongs to
    // the row it starts.
    qsizetype rowIndexAt(const TextBuffer& buffer, qsizetype line, qsizetype position) const;
    qsizetype rowCount(const TextBuffer& buffer, qsizetype line) const;

    // After an edit within `line` that kept the lines as they were.
    void forgetFrom(qsizetype line, qsizetype offsetInLine);
    // After an edit that added or removed lines.
    void forgetAll() { lines_.clear(); }

private:
    struct LineRows {
        std::vector<qsizetype> starts{0};  // relative to the line's start
        bool complete = false;
    };

    LineRows& rowsOf(qsizetype line) const;
    // Finds rows of `text` (one line) until `done` holds or the line ends.
    template <typename Done>
    void extend(LineRows& rows, QStringView text, Done done) const;
    qsizetype rowEnd(QStringView line, qsizetype start) const;
    qsizetype fitRow(QStringView window, bool& fitsWhole) const;
    qreal advance(QStringView cluster, qreal x) const;
    qreal charAdvance(char16_t c) const;

    QFont font_;
    QFontMetricsF metrics_{QFont()};
    qreal width_ = 0;
    qreal narrowest_ = 1;
    // Caches, filled as rows are looked at.
    mutable std::vector<float> charAdvances_;  // per UTF-16 unit, negative until measured
    mutable std::unordered_map<qsizetype, LineRows> lines_;
};

}  // namespace hexquill
