#include "editor/layout/EditorView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace hexquill {

namespace {

// Rows are measured a character at a time; kerning would make the drawn
// text differ from the measure.
QFont MeasuredFont(QFont font) {
    font.setKerning(false);
    return font;
}

// How far into a line its direction is looked for.
constexpr qsizetype kDirectionReach = 4096;

// QPlainTextEdit's line height: the font's height with its leading, a
// negative leading taken off again.
int RowHeightOf(const QFont& font) {
    const QFontMetricsF metrics(font);
    int height = qCeil(metrics.ascent() + metrics.descent() + std::max<qreal>(0, metrics.leading()));
    if (metrics.leading() < 0) height += qCeil(metrics.leading());
    return std::max(1, height);
}

// The height of a line as Qt measures it before rounding it up.
qreal ExactRowHeightOf(const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent() + std::max<qreal>(0, metrics.leading());
}

// Where the cursor at `offset` of a row's layout stands. Qt keeps a cursor in
// a wrapped line within the line's width, even after blanks that hang past
// the edge.
qreal CursorX(const QTextLayout& layout, int offset) {
    const QTextLine line = layout.lineAt(0);
    return std::clamp<qreal>(line.cursorToX(offset), 0, line.width());
}

}  // namespace

EditorView::EditorView(const TextBuffer& buffer, const std::optional<Composition>& composition, const QFont& font)
    : buffer_(buffer), wrapper_(buffer, composition, MeasuredFont(font)), font_(MeasuredFont(font)) {}

void EditorView::setGeometry(const QFont& font, QSize viewportSize) {
    font_ = MeasuredFont(font);
    viewportSize_ = viewportSize;
    rowHeight_ = RowHeightOf(font_);
    exactRowHeight_ = ExactRowHeightOf(font_);
    wrapper_.setFont(font_);
    wrapper_.setWidth(std::max(0, viewportSize.width() - 2 * kMargin));
    // Laid out anew, Qt's top stays where it was, keeping its fraction.
    placeTop(fittingTop(wrapper_.rowAt(std::min(topStart_, buffer_.size()))));
}

void EditorView::compositionChanged(std::optional<qsizetype> oldPosition) {
    wrapper_.compositionChanged(oldPosition);
    keepTopRow(topBeforeChanges_ ? topTextAfterChanges_ : topStart_);
}

void EditorView::textReplaced(qsizetype position, qsizetype removed, qsizetype inserted, bool linesChanged) {
    wrapper_.textReplaced(position, linesChanged);
    qsizetype topText = topBeforeChanges_ ? topTextAfterChanges_ : topStart_;
    if (topText > position) topText = std::max(position, topText - removed) + (topText >= position + removed ? inserted : 0);
    keepTopRow(topText);
}

void EditorView::beginChanges() {
    topBeforeChanges_ = top_;
    topTextAfterChanges_ = topStart_;
}

void EditorView::endChanges() {
    top_ = *topBeforeChanges_;
    topBeforeChanges_.reset();
    keepTopRow(topTextAfterChanges_);
}

// QPlainTextEdit keeps the top at the same row of the same line number
// whatever an edit did to the text, and a row the line no longer has
// counts on into the lines after it. Deep in a line cut into chunks, where
// rows are not counted from the line's start, the top stays on `topText`.
void EditorView::keepTopRow(qsizetype topText) {
    if (topBeforeChanges_) {
        // Until the changes end, any row will do.
        topTextAfterChanges_ = topText;
        top_ = wrapper_.rowAt(std::min(topText, buffer_.size()));
        return;
    }
    if (top_.line >= buffer_.lineCount()) {
        // Qt's top line is gone: its viewport does not scroll, and keeps no
        // fraction.
        scrollFraction_ = 0;
        placeTop(fittingTop(wrapper_.rowAt(std::min(topText, buffer_.size()))));
        return;
    }
    if (top_.chunk > 0) {
        setTop(wrapper_.rowAt(std::min(topText, buffer_.size())));
        return;
    }
    std::optional<RowRef> row = RowRef{top_.line, 0, 0};
    qsizetype lineRows = 1;
    for (qsizetype rows = top_.row; rows > 0 && row; --rows) {
        const auto next = wrapper_.next(*row);
        if (!next) break;
        row = next;
        if (row->line == top_.line) ++lineRows;
    }
    // Qt scrolls from a top row further past the line's last one than the
    // next as from the line's top.
    scrollTo(*row, top_.row > lineRows ? -scrollFraction_ : topOffset());
}

// QPlainTextEdit scrolls to a row of a line by the bottom of the row above
// it, measured with the line height before it was rounded up: the row's
// place is lower by the difference, a fraction of a pixel. At the text's
// start it is below the margin.
qreal EditorView::placeOf(RowRef top) const {
    if (top == RowRef{}) return kMargin;
    if (top.row == 0 && top.chunk == 0) return 0;
    return rowHeight_ - exactRowHeight_;
}

// Its viewport scrolls by whole pixels, so the top row stands off its place
// by the part of a pixel the scroll fell short by.
qreal EditorView::topOffset() const { return placeOf(top_) - scrollFraction_; }

// The same for the boxes of the cursor and the characters, which Qt places
// on whole pixels, cutting the fraction off the scroll towards zero: at a
// line's first row the scroll can be short of zero.
int EditorView::topBoxOffset() const {
    const qreal offset = topOffset();
    const bool firstRow = top_.row == 0 && top_.chunk == 0;
    return static_cast<int>(firstRow && offset > 0 ? std::floor(offset) : std::ceil(offset));
}

std::optional<int> EditorView::rowTop(RowRef ref) const {
    if (ref < top_) return std::nullopt;
    std::optional<RowRef> row = top_;
    for (int y = topBoxOffset(); row && y < viewportSize_.height(); y += rowHeight_, row = wrapper_.next(*row)) {
        if (*row == ref) return y;
    }
    return std::nullopt;
}

Qt::LayoutDirection EditorView::lineDirection(qsizetype line) const {
    const qsizetype start = buffer_.lineStart(line);
    const QString text = buffer_.mid(start, std::min(buffer_.lineEnd(line) - start, kDirectionReach));
    for (const QChar c : text) {
        // ASCII's only strong characters are its letters: a line of digits
        // and blanks alone, as zero fill is, is read to the reach on every
        // row laid out.
        if (c.unicode() < 0x80) {
            if ((c.unicode() | 0x20) >= u'a' && (c.unicode() | 0x20) <= u'z') return Qt::LeftToRight;
            continue;
        }
        switch (c.direction()) {
            case QChar::DirL:
                return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL:
                return Qt::RightToLeft;
            default:
                break;
        }
    }
    return Qt::LeftToRight;
}

qreal EditorView::rowY(RowRef ref) const {
    qreal y = topOffset();
    RowRef row = top_;
    while (row < ref) {
        row = *wrapper_.next(row);
        y += rowHeight_;
    }
    while (ref < row) {
        row = *wrapper_.previous(row);
        y -= rowHeight_;
    }
    return y;
}

// Only what can be seen of a row is laid out. Every character that shows
// takes at least a pixel, so a row can show no more characters than the
// viewport has pixels; beyond them stand characters without width (a row of
// zero-width spaces holds thousands). Blanks that hang past the edge are not
// drawn, and the cursor among them stands at the edge, which as many blanks
// again always reach.
qsizetype EditorView::shownLimit(const Row& row, const QString& shown) const {
    const qsizetype pixels = viewportSize_.width() + 2;
    qsizetype limit = std::min(shown.size(), std::min(row.shownContent, pixels) + pixels);
    if (limit < shown.size() && shown[limit].isLowSurrogate()) --limit;
    return limit;
}

qsizetype EditorView::shownOffset(const Row& row, qsizetype position) const {
    const qsizetype at = row.hasComposition() ? composition()->position : position + 1;
    if (position < at) return position - row.start;
    if (position == at) return row.compositionFrom == 0 ? row.compositionAt : 0;
    return position - row.start + row.compositionLength;
}

qsizetype EditorView::positionOf(const Row& row, qsizetype shownOffset) const {
    if (!row.hasComposition() || shownOffset <= row.compositionAt) return row.start + shownOffset;
    if (shownOffset < row.compositionAt + row.compositionLength) return composition()->position;
    return row.start + shownOffset - row.compositionLength;
}

std::unique_ptr<QTextLayout> EditorView::layoutRow(RowRef ref) const {
    const Row row = wrapper_.row(ref);
    QString shown = wrapper_.shownText(row);
    shown.truncate(shownLimit(row, shown));
    auto layout = std::make_unique<QTextLayout>(shown, font_);
    // Otherwise Qt drops the row's glyphs once it is laid out and shapes it
    // again to draw it, looking each character up once more in every face
    // of the font's list until one has it.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(lineDirection(ref.line));
    layout->setTextOption(option);

    QList<QTextLayout::FormatRange> all;
    if (row.hasComposition()) {
        for (QTextLayout::FormatRange range : composition()->formats) {
            const qsizetype from = std::max<qsizetype>(range.start, row.compositionFrom);
            const qsizetype to = std::min<qsizetype>(range.start + range.length, row.compositionFrom + row.compositionLength);
            if (from >= to) continue;
            range.start = static_cast<int>(row.compositionAt + from - row.compositionFrom);
            range.length = static_cast<int>(to - from);
            all.append(range);
        }
    }
    // The runs Qt shapes and places clicks by are those of the whole line.
    if (const qsizetype run = wrapper_.scriptRunStart(row, shown); run > 0) {
        QTextLayout::FormatRange rest;
        rest.start = static_cast<int>(run);
        rest.length = static_cast<int>(shown.size() - run);
        all.append(rest);
    }
    layout->setFormats(all);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(std::max(0, viewportSize_.width() - 2 * kMargin));
    layout->endLayout();
    return layout;
}

// Where the cursor at `position` stands in its row's shown text: at the
// composition, at the composition's own cursor.
qsizetype EditorView::cursorOffset(const Row& row, qsizetype position) const {
    const auto& composing = composition();
    if (composing && position == composing->position && row.hasComposition()) {
        return row.compositionAt + composing->cursor - row.compositionFrom;
    }
    return shownOffset(row, position);
}

QRect EditorView::cursorRect(qsizetype position) const {
    const RowRef ref = wrapper_.rowAt(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const qsizetype offset = cursorOffset(wrapper_.row(ref), position);
    const auto layout = layoutRow(ref);
    const auto inRow = static_cast<int>(std::clamp<qsizetype>(offset, 0, layout->text().size()));
    return QRect(qRound(kMargin + CursorX(*layout, inRow)), *top, 1, rowHeight_);
}

QRect EditorView::characterRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, buffer_.size());
    const RowRef ref = wrapper_.rowAt(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const auto layout = layoutRow(ref);
    const int length = static_cast<int>(layout->text().size());
    const auto inRow = static_cast<int>(std::clamp<qsizetype>(shownOffset(wrapper_.row(ref), position), 0, length));
    // Rounded as QPlainTextEdit rounds its cursor boxes.
    const int left = qRound(kMargin + CursorX(*layout, inRow));
    const int right = qRound(kMargin + CursorX(*layout, std::min(inRow + 1, length)));
    return QRect(std::min(left, right), *top, std::max(1, std::abs(right - left)), rowHeight_);
}

qsizetype EditorView::positionAt(QPointF point) const {
    const qreal y = point.y() - topOffset();
    // Qt puts a click in the margin above the text at the text's start.
    if (y < 0 && top_ == RowRef{}) return 0;
    RowRef row = top_;
    auto rows = static_cast<qsizetype>(std::floor(y / rowHeight_));
    const qreal inRow = y - static_cast<qreal>(rows) * rowHeight_;
    for (; rows > 0; --rows) {
        const auto next = wrapper_.next(row);
        if (!next) return buffer_.size();
        row = *next;
    }
    for (; rows < 0; ++rows) row = wrapper_.previous(row).value_or(row);
    // Below the line's exact height, in the sliver a row gains by being
    // rounded up, Qt finds no line under the point and takes the row's end.
    if (inRow >= exactRowHeight_) return wrapper_.row(row).end;
    return positionInRow(row, point.x());
}

qsizetype EditorView::positionInRow(RowRef ref, qreal x) const {
    const Row row = wrapper_.row(ref);
    const auto layout = layoutRow(ref);
    const QTextLine line = layout->lineAt(0);
    const QString shown = layout->text();
    const bool lastOfLine = wrapper_.isLastRowOfLine(ref);
    // Where Qt's line ends for a click: the blanks it wrapped at hang past
    // its edge and are not part of it.
    const qsizetype content = std::min(row.shownContent, shown.size());
    const qreal inRow = x - kMargin;
    const bool rightToLeft = layout->textOption().textDirection() == Qt::RightToLeft;
    qsizetype offset = 0;
    if (!rightToLeft && inRow >= line.cursorToX(static_cast<int>(content)) && inRow > 0) {
        // Beyond a row that wraps, Qt keeps the cursor before the row's last
        // character, as if that were the blank the row wrapped at.
        offset = shown.size();
        if (!lastOfLine) {
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, shown);
            clusters.setPosition(offset);
            offset = std::max<qsizetype>(0, clusters.toPreviousBoundary());
        }
    } else {
        offset = line.xToCursor(inRow);
    }
    return positionOf(row, offset);
}

std::optional<QPointF> EditorView::pointInTopLine(QPointF point) const {
    constexpr qsizetype kMostRows = 4096;
    qsizetype rows = 0;
    for (RowRef row = top_;;) {
        const auto previous = wrapper_.previous(row);
        if (!previous || previous->line != top_.line) break;
        if (++rows > kMostRows) return std::nullopt;
        row = *previous;
    }
    return point + QPointF(0, static_cast<qreal>(rows * rowHeight_) - topOffset());
}

qreal EditorView::columnOf(qsizetype position) const {
    const RowRef ref = wrapper_.rowAt(position);
    const auto layout = layoutRow(ref);
    const auto inRow = static_cast<int>(
        std::clamp<qsizetype>(shownOffset(wrapper_.row(ref), position), 0, layout->text().size()));
    return kMargin + CursorX(*layout, inRow);
}

void EditorView::paint(QPainter& painter, const QRect& exposed, const QPalette& palette,
                       const Highlights& highlights) const {
    painter.setPen(palette.text().color());
    std::optional<RowRef> cursorRow;
    qsizetype cursorAt = 0;
    if (highlights.cursor) {
        cursorRow = wrapper_.rowAt(*highlights.cursor);
        cursorAt = cursorOffset(wrapper_.row(*cursorRow), *highlights.cursor);
    }
    std::optional<RowRef> ref = top_;
    for (qreal y = topOffset(); ref && y < viewportSize_.height(); y += rowHeight_, ref = wrapper_.next(*ref)) {
        if (y + rowHeight_ <= exposed.top() || y > exposed.bottom()) continue;
        const Row row = wrapper_.row(*ref);
        QList<QTextLayout::FormatRange> selections;
        // A selection that takes in the line's end shows it, as Qt does.
        const bool lineEndSelected = wrapper_.isLastRowOfLine(*ref) && highlights.selectionStart <= row.end &&
                                     highlights.selectionEnd > row.end;
        const qsizetype from = std::max(highlights.selectionStart, row.start);
        const qsizetype to = std::min(highlights.selectionEnd, row.end);
        if (from < to || lineEndSelected) {
            QTextLayout::FormatRange selected;
            selected.start = static_cast<int>(shownOffset(row, from));
            selected.length = static_cast<int>(shownOffset(row, std::max(from, to)) - selected.start + (lineEndSelected ? 1 : 0));
            selected.format = highlights.selectionFormat;
            if (highlights.fullWidthSelection) selected.format.setProperty(QTextFormat::FullWidthSelection, true);
            selections.append(selected);
        }
        const auto layout = layoutRow(*ref);
        const QPointF origin(kMargin, y);
        layout->draw(&painter, origin, selections, exposed);
        if (cursorRow == *ref) {
            const auto inRow = static_cast<int>(std::clamp<qsizetype>(cursorAt, 0, layout->text().size()));
            const qreal pastEdge = layout->lineAt(0).cursorToX(inRow) - CursorX(*layout, inRow);
            layout->drawCursor(&painter, origin - QPointF(pastEdge, 0), inRow, 1);
        }
    }
}

std::pair<qsizetype, qsizetype> EditorView::rowEdges(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, buffer_.size());
    const RowRef ref = wrapper_.rowAt(position);
    const Row row = wrapper_.row(ref);
    if (row.end == row.start || wrapper_.isLastRowOfLine(ref)) return {row.start, buffer_.lineEnd(ref.line)};
    // Qt takes a wrapped row to end before the blank it wrapped at.
    return {row.start, buffer_.at(row.end - 1).isSpace() ? row.end - 1 : row.end};
}

bool EditorView::rowHasText(qsizetype position) const {
    const Row row = wrapper_.row(wrapper_.rowAt(position));
    return row.end > row.start;
}

bool EditorView::onOneRow(qsizetype first, qsizetype second) const {
    return wrapper_.rowAt(first) == wrapper_.rowAt(second);
}

std::optional<qsizetype> EditorView::positionInNextRow(qsizetype position, bool down, qreal column) const {
    const RowRef row = wrapper_.rowAt(position);
    const std::optional<RowRef> target = down ? wrapper_.next(row) : wrapper_.previous(row);
    if (!target) return std::nullopt;
    return positionInRow(*target, column);
}

std::optional<qsizetype> EditorView::compositionOffsetAt(QPointF point) const {
    const auto& composing = composition();
    if (!composing) return std::nullopt;
    const RowRef ref = wrapper_.rowAt(composing->position);
    const std::optional<int> top = rowTop(ref);
    if (!top || point.y() < *top || point.y() >= *top + rowHeight_) return std::nullopt;
    const Row row = wrapper_.row(ref);
    const int offset = layoutRow(ref)->lineAt(0).xToCursor(point.x() - kMargin);
    if (offset < row.compositionAt || offset > row.compositionAt + row.compositionLength) return std::nullopt;
    return offset - row.compositionAt + row.compositionFrom;
}

DocumentLayout::ClickPlace EditorView::clickPlace(QPointF point) const {
    return {topStart_, point, pointInTopLine(point)};
}

std::optional<QPointF> EditorView::fromClickPlace(const ClickPlace& place, QPointF point) const {
    if (topStart_ == place.topRowStart) return point - place.inViewport;
    const std::optional<QPointF> inTopLine = pointInTopLine(point);
    if (!inTopLine || !place.inTopLine) return std::nullopt;
    return *inTopLine - *place.inTopLine;
}

QRectF EditorView::cursorRectangle(qsizetype position) const {
    QRect rect = cursorRect(position);
    if (rect.isEmpty()) {
        const int y = wrapper_.rowAt(position) < top_ ? -rowHeight_ : viewportSize_.height();
        rect = QRect(qFloor(columnOf(position)), y, 1, rowHeight_);
    }
    return rect;
}

bool EditorView::scrollPage(bool down) {
    if (down) {
        const std::optional<RowRef> top = pageDownTop();
        if (top) setTop(*top);
        return top.has_value();
    }
    const bool atStart = top_ == RowRef{};
    setTop(pageUpTop());
    return !atStart;
}

// As QPlainTextEdit scrolls to a new top: by whole pixels towards its place,
// stopping short of it, and keeping what it fell short by.
void EditorView::setTop(RowRef row) { scrollTo(row, topOffset()); }

void EditorView::scrollTo(RowRef row, qreal from) {
    const RowRef top = fittingTop(row);
    if (top != top_) {
        const qreal toPlace = placeOf(top) - from;
        scrollFraction_ = toPlace - (top_ < top ? std::ceil(toPlace) : std::floor(toPlace));
    }
    placeTop(top);
}

// QPlainTextEdit empties its document before it takes a new text, and
// scrolls from there to the start: from a top in a later line, gone then,
// it does not scroll; from the first line's second row it scrolls from that
// row's place, and from any row below that from the line's top, the empty
// line having no such row.
void EditorView::scrollToStart(TopPlace before) {
    if (before.row.line > 0) {
        scrollFraction_ = 0;
    } else if (before.row != RowRef{}) {
        const qreal distance = (before.row == RowRef{0, 0, 1} ? exactRowHeight_ : 0) + before.fraction + kMargin;
        scrollFraction_ = distance - std::floor(distance);
    } else {
        scrollFraction_ = before.fraction;
    }
    placeTop({});
}

EditorView::RowRef EditorView::fittingTop(RowRef row) const {
    return fillsTheViewport(row) ? row : std::min(row, lowestTop());
}

void EditorView::placeTop(RowRef row) {
    top_ = row;
    topStart_ = wrapper_.row(top_).start;
}

// As QPlainTextEdit's scroll range: the last rows, with the margins below
// and above them, fill the viewport.
int EditorView::fittingRows() const {
    return std::max(1, (viewportSize_.height() - 2 * kMargin - 1) / rowHeight_);
}

// Whether the rows from `row` on fill the viewport, so that it can be the
// top without looking for the last rows, which a long line would have to
// wrap up to its end first.
bool EditorView::fillsTheViewport(RowRef row) const {
    for (int i = 1; i < fittingRows(); ++i) {
        const auto next = wrapper_.next(row);
        if (!next) return false;
        row = *next;
    }
    return true;
}

EditorView::RowRef EditorView::lowestTop() const {
    const int fitting = fittingRows();
    RowRef lowest = wrapper_.lastRow();
    for (int i = 1; i < fitting; ++i) {
        const auto previous = wrapper_.previous(lowest);
        if (!previous) break;
        lowest = *previous;
    }
    return lowest;
}

void EditorView::scrollRows(qsizetype rows) {
    RowRef row = top_;
    for (; rows > 0; --rows) {
        const auto next = wrapper_.next(row);
        if (!next) break;
        row = *next;
    }
    for (; rows < 0; ++rows) {
        const auto previous = wrapper_.previous(row);
        if (!previous) break;
        row = *previous;
    }
    setTop(row);
}

bool EditorView::isCursorInSight(qsizetype position) const {
    const std::optional<int> top = rowTop(wrapper_.rowAt(position));
    return top && *top >= 0 && *top + rowHeight_ <= viewportSize_.height();
}

// Rows are measured here as QPlainTextEdit measures them when it scrolls:
// a row ends at its exact height, a line at its rows' rounded heights, and
// the text's last line with the margin below it.
void EditorView::ensureVisible(qsizetype position) {
    const RowRef target = wrapper_.rowAt(position, false);
    if (target < top_) {
        setTop(target);
        return;
    }
    // Whether the row's bottom reaches the viewport's bottom edge.
    const qreal height = viewportSize_.height();
    qreal bottom = topOffset() + exactRowHeight_;
    for (RowRef row = top_; row != target && bottom < height; bottom += rowHeight_) row = *wrapper_.next(row);
    if (bottom < height) return;
    // Up to where the row's bottom just fits; Qt counts the margin above
    // the first line for each of its rows.
    RowRef newTop = target;
    for (qreal span = exactRowHeight_;;) {
        const auto previous = wrapper_.previous(newTop);
        if (!previous) break;
        span += rowHeight_;
        if (span + (previous->line == 0 ? kMargin : 0) > height) break;
        newTop = *previous;
    }
    setTop(newTop);
}

std::optional<EditorView::RowRef> EditorView::pageDownTop() const {
    const qreal height = viewportSize_.height();
    std::optional<RowRef> row = top_;
    for (qreal y = topOffset(); row; y += rowHeight_) {
        // The first row that is not wholly seen.
        if (y + exactRowHeight_ > height) return row;
        const auto next = wrapper_.next(*row);
        if (!next) return y + rowHeight_ + kMargin > height ? row : std::nullopt;
        // A line that does not fit as a whole, though its rows do: its last.
        if (next->line != row->line && y + rowHeight_ > height) return row;
        row = next;
    }
    return std::nullopt;
}

EditorView::RowRef EditorView::pageUpTop() const {
    // The first row whose top stands at most a viewport's height above.
    RowRef row = top_;
    for (qreal top = topOffset() - rowHeight_; top >= -viewportSize_.height(); top -= rowHeight_) {
        const auto previous = wrapper_.previous(row);
        if (!previous) break;
        row = *previous;
    }
    // Qt looks for it in the line above the first one seen, and when that
    // line has none, takes its last row rather than the next line's first.
    if (row.line == top_.line && row.line > 0 && row.chunk == 0 && row.row == 0) row = *wrapper_.previous(row);
    return row;
}

}  // namespace hexquill
