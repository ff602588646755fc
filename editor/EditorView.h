#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

#include "editor/LineWrapper.h"
#include "editor/TextBuffer.h"

class QTextLayout;

namespace hexquill {

// What an input method is composing: shown at `position`, not yet text.
struct Composition {
    qsizetype position = 0;
    QString text;
    qsizetype cursor = 0;  // within `text`
};

// The editor's rows on the screen: which rows there are, which one stands at
// the top, and where each position is drawn. It knows nothing of events or
// editing; the widget tells it when the text or the space changes.
class EditorView {
public:
    // Row `row` of line `line`.
    struct RowRef {
        qsizetype line = 0;
        qsizetype row = 0;
        auto operator<=>(const RowRef&) const = default;
    };

    // Space between the frame and the text, as in Qt's own editors.
    static constexpr int kMargin = 4;

    explicit EditorView(const TextBuffer& buffer);

    // A new font or viewport size; the same text stays at the top.
    void setGeometry(const QFont& font, QSize viewportSize);
    const QFont& font() const { return font_; }
    void setComposition(std::optional<Composition> composition) { composition_ = std::move(composition); }
    const std::optional<Composition>& composition() const { return composition_; }

    // After `buffer` replaced text at `position`; `linesChanged` when lines
    // were added or removed.
    void textReplaced(qsizetype position, bool linesChanged);

    RowRef top() const { return top_; }
    void setTop(RowRef row) { top_ = row; }
    LineWrapper::Row rowRange(RowRef ref) const;
    RowRef rowOf(qsizetype position) const;
    std::optional<RowRef> nextRow(RowRef ref) const;
    std::optional<RowRef> previousRow(RowRef ref) const;
    RowRef lastRow() const;
    // The row laid out for drawing, with the composition spliced in when it
    // stands in this row.
    std::unique_ptr<QTextLayout> layoutRow(RowRef ref) const;

    // The top of `ref` in the viewport, or none when it is not on screen.
    std::optional<int> rowTop(RowRef ref) const;
    int rowHeight() const;
    int visibleRows() const;

    qsizetype positionAt(QPointF point) const;
    qsizetype positionInRow(RowRef ref, qreal x) const;
    qreal xOf(qsizetype position) const;
    // The caret's box at `position`, empty when it is off the screen.
    QRect caretRect(qsizetype position) const;
    // The box of the character at `position`, empty when it is off the screen.
    QRect characterRect(qsizetype position) const;

    void scrollRows(qsizetype rows);
    // Scrolls as little as needed for `position`'s row to be on screen.
    void ensureVisible(qsizetype position);

private:
    std::unique_ptr<QTextLayout> layoutRow(RowRef ref, bool withComposition) const;

    const TextBuffer& buffer_;
    LineWrapper wrapper_;
    QFont font_;
    QSize viewportSize_;
    RowRef top_;
    std::optional<Composition> composition_;
};

}  // namespace hexquill
