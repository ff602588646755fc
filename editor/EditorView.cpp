#include "editor/EditorView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace hexquill {

namespace {

// A row longer than this is drawn only as far as kShownRow characters: it
// is a run of blanks that hang past the edge, or of characters without
// width, and nothing beyond that point can be seen.
constexpr qsizetype kLongRow = 4096;
constexpr qsizetype kShownRow = 2048;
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

}  // namespace

EditorView::EditorView(const TextBuffer& buffer) : buffer_(buffer), wrapper_(buffer) {}

void EditorView::setGeometry(const QFont& font, QSize viewportSize) {
    font_ = font;
    // Rows are measured a character at a time; kerning would make the drawn
    // text differ from the measure.
    font_.setKerning(false);
    viewportSize_ = viewportSize;
    rowHeight_ = RowHeightOf(font_);
    wrapper_.setFont(font_);
    wrapper_.setWidth(std::max(0, viewportSize.width() - 2 * kMargin));
    setTop(wrapper_.rowAt(std::min(topStart_, buffer_.size())));
}

void EditorView::setComposition(std::optional<Composition> composition, QList<QTextLayout::FormatRange> formats) {
    wrapper_.setComposition(std::move(composition));
    compositionFormats_ = std::move(formats);
    setTop(wrapper_.rowAt(std::min(topStart_, buffer_.size())));
}

void EditorView::textReplaced(qsizetype position, qsizetype removed, qsizetype inserted, bool linesChanged) {
    wrapper_.textReplaced(position, linesChanged);
    // The top stays on the same text, as a caret there would.
    if (topStart_ > position) topStart_ = std::max(position, topStart_ - removed) + (topStart_ >= position + removed ? inserted : 0);
    setTop(wrapper_.rowAt(std::min(topStart_, buffer_.size())));
}

int EditorView::topMargin() const {
    return top_ == RowRef{} ? kMargin : 0;
}

std::optional<int> EditorView::rowTop(RowRef ref) const {
    if (ref < top_) return std::nullopt;
    std::optional<RowRef> row = top_;
    for (int y = topMargin(); row && y < viewportSize_.height(); y += rowHeight_, row = wrapper_.next(*row)) {
        if (*row == ref) return y;
    }
    return std::nullopt;
}

Qt::LayoutDirection EditorView::lineDirection(qsizetype line) const {
    const qsizetype start = buffer_.lineStart(line);
    const qsizetype end = std::min(buffer_.lineEnd(line), start + kDirectionReach);
    for (qsizetype i = start; i < end; ++i) {
        switch (buffer_.text()[i].direction()) {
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

int EditorView::rowY(RowRef ref) const {
    int y = topMargin();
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

qsizetype EditorView::shownLimit(const QString& shown) const {
    if (shown.size() <= kLongRow) return shown.size();
    return shown[kShownRow].isLowSurrogate() ? kShownRow - 1 : kShownRow;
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

std::unique_ptr<QTextLayout> EditorView::layoutRow(RowRef ref, const QList<QTextLayout::FormatRange>& formats) const {
    const Row row = wrapper_.row(ref);
    QString shown = wrapper_.shownText(row);
    shown.truncate(shownLimit(shown));
    auto layout = std::make_unique<QTextLayout>(shown, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(lineDirection(ref.line));
    layout->setTextOption(option);

    QList<QTextLayout::FormatRange> all;
    if (row.hasComposition()) {
        for (QTextLayout::FormatRange range : compositionFormats_) {
            const qsizetype from = std::max<qsizetype>(range.start, row.compositionFrom);
            const qsizetype to = std::min<qsizetype>(range.start + range.length, row.compositionFrom + row.compositionLength);
            if (from >= to) continue;
            range.start = static_cast<int>(row.compositionAt + from - row.compositionFrom);
            range.length = static_cast<int>(to - from);
            all.append(range);
        }
    }
    all.append(formats);
    layout->setFormats(all);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(std::max(0, viewportSize_.width() - 2 * kMargin));
    layout->endLayout();
    return layout;
}

QRect EditorView::caretRect(qsizetype position) const {
    const RowRef ref = wrapper_.rowAt(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const Row row = wrapper_.row(ref);
    qsizetype offset = shownOffset(row, position);
    const auto& composing = composition();
    if (composing && position == composing->position && row.hasComposition()) {
        offset = row.compositionAt + composing->cursor - row.compositionFrom;
    }
    const auto layout = layoutRow(ref);
    const auto inRow = static_cast<int>(std::clamp<qsizetype>(offset, 0, layout->text().size()));
    const qreal x = layout->lineAt(0).cursorToX(inRow);
    return QRect(kMargin + qFloor(x), *top, 1, rowHeight_);
}

QRect EditorView::characterRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, buffer_.size());
    const RowRef ref = wrapper_.rowAt(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const auto layout = layoutRow(ref);
    const int length = static_cast<int>(layout->text().size());
    const auto inRow = static_cast<int>(std::clamp<qsizetype>(shownOffset(wrapper_.row(ref), position), 0, length));
    const qreal left = layout->lineAt(0).cursorToX(inRow);
    const qreal right = layout->lineAt(0).cursorToX(std::min(inRow + 1, length));
    const qreal from = std::min(left, right);
    return QRect(kMargin + qFloor(from), *top, std::max(1, qCeil(std::abs(right - left))), rowHeight_);
}

qsizetype EditorView::positionAt(QPointF point) const {
    // Qt puts a click in the margin above the text at the text's start.
    if (point.y() < topMargin()) return wrapper_.row(top_).start;
    RowRef row = top_;
    for (auto rows = static_cast<qsizetype>((point.y() - topMargin()) / rowHeight_); rows > 0; --rows) {
        const auto next = wrapper_.next(row);
        if (!next) return buffer_.size();
        row = *next;
    }
    return positionInRow(row, point.x());
}

qsizetype EditorView::positionInRow(RowRef ref, qreal x) const {
    const Row row = wrapper_.row(ref);
    const auto layout = layoutRow(ref);
    const QTextLine line = layout->lineAt(0);
    const qreal inRow = x - kMargin;
    qsizetype offset = line.xToCursor(inRow);
    // Beyond a row that wraps, Qt keeps the caret before the row's last
    // character, as if that were the blank the row wrapped at.
    const bool rightToLeft = layout->textOption().textDirection() == Qt::RightToLeft;
    if (inRow > 0 && inRow >= line.naturalTextRect().right() && !wrapper_.isLastRowOfLine(ref) && offset > 0 && !rightToLeft) {
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, layout->text());
        clusters.setPosition(offset);
        offset = std::max<qsizetype>(0, clusters.toPreviousBoundary());
    }
    return positionOf(row, offset);
}

qreal EditorView::xOf(qsizetype position) const {
    const RowRef ref = wrapper_.rowAt(position);
    const auto layout = layoutRow(ref);
    const auto inRow = static_cast<int>(
        std::clamp<qsizetype>(shownOffset(wrapper_.row(ref), position), 0, layout->text().size()));
    return kMargin + layout->lineAt(0).cursorToX(inRow);
}

void EditorView::paint(QPainter& painter, const QRect& exposed, const QPalette& palette,
                       const Highlights& highlights) const {
    painter.setPen(palette.text().color());
    std::optional<RowRef> caretRow;
    qsizetype caretOffset = 0;
    if (highlights.caret) {
        caretRow = wrapper_.rowAt(*highlights.caret);
        const Row row = wrapper_.row(*caretRow);
        caretOffset = shownOffset(row, *highlights.caret);
        const auto& composing = composition();
        if (composing && *highlights.caret == composing->position && row.hasComposition()) {
            caretOffset = row.compositionAt + composing->cursor - row.compositionFrom;
        }
    }
    std::optional<RowRef> ref = top_;
    for (int y = topMargin(); ref && y < viewportSize_.height(); y += rowHeight_, ref = wrapper_.next(*ref)) {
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
        if (caretRow == *ref) {
            layout->drawCursor(&painter, origin, static_cast<int>(std::clamp<qsizetype>(caretOffset, 0, layout->text().size())), 1);
        }
    }
}

void EditorView::setTop(RowRef row) {
    top_ = std::min(row, lowestTop());
    topStart_ = wrapper_.row(top_).start;
}

EditorView::RowRef EditorView::lowestTop() const {
    // As QPlainTextEdit's scroll range: the last rows, with the margins
    // below and above them, fill the viewport.
    const int fitting = std::max(1, (viewportSize_.height() - 2 * kMargin - 1) / rowHeight_);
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

void EditorView::ensureVisible(qsizetype position) {
    const RowRef target = wrapper_.rowAt(position);
    if (target < top_) {
        setTop(target);
        return;
    }
    // Whether the row's bottom reaches the viewport's bottom edge.
    const int height = viewportSize_.height();
    int bottom = topMargin() + rowHeight_;
    for (RowRef row = top_; row != target && bottom < height; bottom += rowHeight_) row = *wrapper_.next(row);
    if (bottom < height) return;
    // Up to where the row's bottom just fits.
    RowRef newTop = target;
    for (int span = rowHeight_;;) {
        const auto previous = wrapper_.previous(newTop);
        if (!previous) break;
        const int wider = span + rowHeight_ + (*previous == RowRef{} ? kMargin : 0);
        if (wider > height) break;
        span += rowHeight_;
        newTop = *previous;
    }
    setTop(newTop);
}

std::optional<EditorView::RowRef> EditorView::pageDownTop() const {
    std::optional<RowRef> row = top_;
    for (int y = topMargin(); row; y += rowHeight_, row = wrapper_.next(*row)) {
        if (y + rowHeight_ > viewportSize_.height()) return row;
    }
    return std::nullopt;
}

EditorView::RowRef EditorView::pageUpTop() const {
    RowRef row = top_;
    for (int span = rowHeight_; span <= viewportSize_.height(); span += rowHeight_) {
        const auto previous = wrapper_.previous(row);
        if (!previous) break;
        row = *previous;
    }
    return row;
}

}  // namespace hexquill
