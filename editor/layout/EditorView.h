#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTextLayout>
#include <memory>
#include <optional>

#include "editor/layout/LineWrapper.h"
#include "editor/text/DocumentLayout.h"
#include "editor/text/TextBuffer.h"

class QPainter;
class QPalette;

namespace hexquill {

// The editor's rows on the screen, placed as QPlainTextEdit places them:
// which row stands at the top, where each position is drawn, how the view
// scrolls. It knows nothing of events or editing; the widget tells it when
// the text, the composition or the space changes, and the text control
// finds its way through the rows with what DocumentLayout offers.
class EditorView : public DocumentLayout {
public:
    using RowRef = LineWrapper::RowRef;
    using Row = LineWrapper::Row;

    // Space between the frame and the text, as QTextDocument's margin.
    static constexpr int kMargin = 4;

    // What the paint shows besides the text.
    struct Highlights {
        qsizetype selectionStart = 0;
        qsizetype selectionEnd = 0;
        QTextCharFormat selectionFormat;
        bool fullWidthSelection = false;
        std::optional<qsizetype> cursor;  // a text position; at the composition, its cursor
    };

    // `composition` is the document's.
    EditorView(const TextBuffer& buffer, const std::optional<Composition>& composition, const QFont& font);

    // A new font or viewport size; the same text stays at the top.
    void setGeometry(const QFont& font, QSize viewportSize);
    const QFont& font() const { return font_; }

    // After the input method's composition changed; it stood at
    // `oldPosition`, if anywhere.
    void compositionChanged(std::optional<qsizetype> oldPosition);
    // After the buffer replaced `removed` characters at `position` with
    // `inserted` ones.
    void textReplaced(qsizetype position, qsizetype removed, qsizetype inserted, bool linesChanged);
    // Changes of the text and the composition made as one, as Qt's edit
    // blocks make them: the top row is found again once, after the last.
    void beginChanges();
    void endChanges();

    // The cursor's box at `position`, empty when it is off the screen. At the
    // composition it stands at the composition's own cursor.
    QRect cursorRect(qsizetype position) const;
    // The box of the character at `position`, empty when it is off the screen.
    QRect characterRect(qsizetype position) const;
    void paint(QPainter& painter, const QRect& exposed, const QPalette& palette, const Highlights& highlights) const;

    // Scrolling
    // Where the top stands, for a new text to scroll to its start from.
    struct TopPlace {
        RowRef row;
        qreal fraction = 0;
    };
    TopPlace topPlace() const { return {top_, scrollFraction_}; }
    // To the start of a text set anew, the top having stood at `before` in
    // the text it replaced.
    void scrollToStart(TopPlace before);
    void scrollRows(qsizetype rows);
    // Whether the cursor at `position` is seen whole.
    bool isCursorInSight(qsizetype position) const;
    // Scrolls as little as needed for `position`'s row to be seen whole; at
    // the composition, the row it starts in.
    void ensureVisible(qsizetype position);

    // What the text control reaches.
    qsizetype positionAt(QPointF point) const override;
    std::pair<qsizetype, qsizetype> rowEdges(qsizetype position) const override;
    bool rowHasText(qsizetype position) const override;
    bool onOneRow(qsizetype first, qsizetype second) const override;
    qreal columnOf(qsizetype position) const override;
    std::optional<qsizetype> positionInNextRow(qsizetype position, bool down, qreal column) const override;
    bool isRightToLeft(qsizetype line) const override { return lineDirection(line) == Qt::RightToLeft; }
    std::optional<qsizetype> compositionOffsetAt(QPointF point) const override;
    ClickPlace clickPlace(QPointF point) const override;
    std::optional<QPointF> fromClickPlace(const ClickPlace& place, QPointF point) const override;
    QRectF cursorRectangle(qsizetype position) const override;
    qreal rowTopOf(qsizetype position) const override { return rowY(wrapper_.rowAt(position)); }
    bool scrollPage(bool down) override;
    int viewportHeight() const override { return viewportSize_.height(); }

private:
    const std::optional<Composition>& composition() const { return wrapper_.composition(); }
    // The top of `ref`, when it is at least partly on the screen.
    std::optional<int> rowTop(RowRef ref) const;
    // The top of `ref` across the viewport, wherever it is; counting the
    // rows between costs time in proportion to them.
    qreal rowY(RowRef ref) const;
    // The row laid out as drawn: one line, the composition spliced in, at
    // most the part of a very long row that can be seen.
    std::unique_ptr<QTextLayout> layoutRow(RowRef ref) const;
    // The cursor position in `ref` nearest to `x`.
    qsizetype positionInRow(RowRef ref, qreal x) const;
    // `point` measured from the start of the line the top row belongs to,
    // as Qt's text control measures clicks; none when the top row lies too
    // many rows into its line to count them quickly.
    std::optional<QPointF> pointInTopLine(QPointF point) const;
    Qt::LayoutDirection lineDirection(qsizetype line) const;
    void setTop(RowRef row);
    // The same, the top standing at `from` as Qt measures it.
    void scrollTo(RowRef row, qreal from);
    // `row`, or a higher one where the rows from `row` on would leave the
    // viewport partly empty.
    RowRef fittingTop(RowRef row) const;
    // Puts `row` at the top, standing off its place as the top did.
    void placeTop(RowRef row);
    // The row a page down puts at the top, or none at the end of the text.
    std::optional<RowRef> pageDownTop() const;
    // The row a page up puts at the top.
    RowRef pageUpTop() const;
    void keepTopRow(qsizetype topText);
    // Where the top row stands in the viewport, and where it would stand
    // as the top scrolled to exactly.
    qreal topOffset() const;
    qreal placeOf(RowRef top) const;
    int topBoxOffset() const;
    // The lowest row that can stand at the top: below it the text's end
    // would leave the viewport partly empty.
    RowRef lowestTop() const;
    int fittingRows() const;
    bool fillsTheViewport(RowRef row) const;
    qsizetype shownOffset(const Row& row, qsizetype position) const;
    qsizetype cursorOffset(const Row& row, qsizetype position) const;
    qsizetype positionOf(const Row& row, qsizetype shownOffset) const;
    qsizetype shownLimit(const Row& row, const QString& shown) const;

    const TextBuffer& buffer_;
    LineWrapper wrapper_;
    QFont font_;
    QSize viewportSize_;
    int rowHeight_ = 1;
    qreal exactRowHeight_ = 1;  // before Qt rounds it up
    RowRef top_;
    qsizetype topStart_ = 0;  // the text position the top row starts at
    qreal scrollFraction_ = 0;  // how far the top row stands above its place
    // While changes are made as one: the top before them, and where its
    // text went.
    std::optional<RowRef> topBeforeChanges_;
    qsizetype topTextAfterChanges_ = 0;
};

}  // namespace hexquill
