#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>

namespace hexquill {

// What the text control needs of the rows the text is laid out in, as
// QTextCursor reaches its document's layout: the view implements it.
// Points are in the viewport.
class DocumentLayout {
public:
    // Where a click was, for telling whether a later one is near it. Qt
    // measures a third click from the start of the line at the top, so that
    // after scrolling it is the same text, not the same place on the
    // screen, that counts.
    struct ClickPlace {
        qsizetype topRowStart = 0;
        QPointF inViewport;
        std::optional<QPointF> inTopLine;  // none where that line is too long to count its rows
    };

    // The cursor position nearest to `point`.
    virtual qsizetype positionAt(QPointF point) const = 0;
    // Where Home and End go from `position`: the start and end of its row.
    virtual std::pair<qsizetype, qsizetype> rowEdges(qsizetype position) const = 0;
    virtual bool rowHasText(qsizetype position) const = 0;
    virtual bool onOneRow(qsizetype first, qsizetype second) const = 0;
    // How far across the cursor at `position` stands: the column Up and
    // Down keep to.
    virtual qreal columnOf(qsizetype position) const = 0;
    // The position nearest to `column` in the row below or above the one
    // that shows `position`; none from the last row down or the first up.
    virtual std::optional<qsizetype> positionInNextRow(qsizetype position, bool down, qreal column) const = 0;
    // In a right-to-left line the arrows go the other way through the text.
    virtual bool isRightToLeft(qsizetype line) const = 0;
    // Where in the composition `point` falls, when it is on it.
    virtual std::optional<qsizetype> compositionOffsetAt(QPointF point) const = 0;
    virtual ClickPlace clickPlace(QPointF point) const = 0;
    // How far `point` lies from `place`, as Qt measures a third click; none
    // when that cannot be told.
    virtual std::optional<QPointF> fromClickPlace(const ClickPlace& place, QPointF point) const = 0;
    // The cursor's box at `position`; out of sight, where it really is
    // above or below the viewport.
    virtual QRectF cursorRectangle(qsizetype position) const = 0;

    // Paging, as QPlainTextEdit pages: the top of `position`'s row, and a
    // page's scroll, false when the view was already at that end.
    virtual qreal rowTopOf(qsizetype position) const = 0;
    virtual bool scrollPage(bool down) = 0;
    virtual int viewportHeight() const = 0;

protected:
    ~DocumentLayout() = default;
};

}  // namespace hexquill
