#include "editor/EditorView.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <limits>

namespace hexquill {

EditorView::EditorView(const TextBuffer& buffer) : buffer_(buffer) {}

void EditorView::setGeometry(const QFont& font, QSize viewportSize) {
    const qsizetype topStart = rowRange(top_).start;
    font_ = font;
    // Rows are measured a character at a time; kerning would make the drawn
    // text differ from the measure.
    font_.setKerning(false);
    viewportSize_ = viewportSize;
    wrapper_.setFont(font_);
    wrapper_.setWidth(std::max(0, viewportSize.width() - 2 * kMargin));
    top_ = rowOf(topStart);
}

void EditorView::textReplaced(qsizetype position, bool linesChanged) {
    if (linesChanged) {
        wrapper_.forgetAll();
    } else {
        const qsizetype line = buffer_.lineOf(position);
        wrapper_.forgetFrom(line, position - buffer_.lineStart(line));
    }
    top_.line = std::min(top_.line, buffer_.lineCount() - 1);
    // The first row shown must still exist; only when it does not are the
    // rows of its line counted, which for a long line takes a while.
    if (!wrapper_.row(buffer_, top_.line, top_.row)) top_.row = wrapper_.rowCount(buffer_, top_.line) - 1;
}

LineWrapper::Row EditorView::rowRange(RowRef ref) const {
    return wrapper_.row(buffer_, ref.line, ref.row)
        .value_or(LineWrapper::Row{buffer_.lineStart(ref.line), buffer_.lineStart(ref.line)});
}

EditorView::RowRef EditorView::rowOf(qsizetype position) const {
    const qsizetype line = buffer_.lineOf(position);
    return {line, wrapper_.rowIndexAt(buffer_, line, position)};
}

std::optional<EditorView::RowRef> EditorView::nextRow(RowRef ref) const {
    if (wrapper_.row(buffer_, ref.line, ref.row + 1)) return RowRef{ref.line, ref.row + 1};
    if (ref.line + 1 < buffer_.lineCount()) return RowRef{ref.line + 1, 0};
    return std::nullopt;
}

std::optional<EditorView::RowRef> EditorView::previousRow(RowRef ref) const {
    if (ref.row > 0) return RowRef{ref.line, ref.row - 1};
    if (ref.line == 0) return std::nullopt;
    return RowRef{ref.line - 1, wrapper_.rowCount(buffer_, ref.line - 1) - 1};
}

EditorView::RowRef EditorView::lastRow() const {
    const qsizetype line = buffer_.lineCount() - 1;
    return {line, wrapper_.rowCount(buffer_, line) - 1};
}

std::unique_ptr<QTextLayout> EditorView::layoutRow(RowRef ref) const {
    return layoutRow(ref, true);
}

std::unique_ptr<QTextLayout> EditorView::layoutRow(RowRef ref, bool withComposition) const {
    const LineWrapper::Row range = rowRange(ref);
    auto layout = std::make_unique<QTextLayout>(buffer_.text().mid(range.start, range.end - range.start), font_);
    if (withComposition && composition_ && !composition_->text.isEmpty() && rowOf(composition_->position) == ref) {
        const auto at = static_cast<int>(composition_->position - range.start);
        layout->setPreeditArea(at, composition_->text);
        QTextLayout::FormatRange underline;
        underline.start = at;
        underline.length = static_cast<int>(composition_->text.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 256);
    layout->endLayout();
    return layout;
}

std::optional<int> EditorView::rowTop(RowRef ref) const {
    if (ref < top_) return std::nullopt;
    RowRef row = top_;
    for (int y = kMargin; y < viewportSize_.height(); y += rowHeight()) {
        if (row == ref) return y;
        const auto next = nextRow(row);
        if (!next) break;
        row = *next;
    }
    return std::nullopt;
}

int EditorView::rowHeight() const {
    return std::max(1, qCeil(QFontMetricsF(font_).lineSpacing()));
}

int EditorView::visibleRows() const {
    return std::max(1, (viewportSize_.height() - kMargin) / rowHeight());
}

qsizetype EditorView::positionAt(QPointF point) const {
    RowRef row = top_;
    if (point.y() >= kMargin) {
        for (auto rows = static_cast<qsizetype>((point.y() - kMargin) / rowHeight()); rows > 0; --rows) {
            const auto next = nextRow(row);
            if (!next) return buffer_.size();
            row = *next;
        }
    }
    return positionInRow(row, point.x() - kMargin);
}

qsizetype EditorView::positionInRow(RowRef ref, qreal x) const {
    const LineWrapper::Row range = rowRange(ref);
    const int offset = layoutRow(ref, false)->lineAt(0).xToCursor(x);
    qsizetype position = range.start + offset;
    // A click beyond a wrapped row's end stays on that row.
    const auto next = nextRow(ref);
    if (position == range.end && next && next->line == ref.line) {
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme,
                                     QStringView(buffer_.text()).sliced(range.start, range.end - range.start));
        clusters.toEnd();
        position = range.start + std::max<qsizetype>(0, clusters.toPreviousBoundary());
    }
    return position;
}

qreal EditorView::xOf(qsizetype position) const {
    const RowRef ref = rowOf(position);
    return layoutRow(ref, false)->lineAt(0).cursorToX(static_cast<int>(position - rowRange(ref).start));
}

QRect EditorView::caretRect(qsizetype position) const {
    const RowRef ref = rowOf(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const auto layout = layoutRow(ref, true);
    qsizetype inRow = position - rowRange(ref).start;
    if (composition_ && !composition_->text.isEmpty() && composition_->position == position) {
        inRow += composition_->cursor;
    }
    const qreal x = layout->lineAt(0).cursorToX(static_cast<int>(inRow));
    return QRect(kMargin + qFloor(x), *top, 1, rowHeight());
}

QRect EditorView::characterRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, buffer_.size());
    const RowRef ref = rowOf(position);
    const std::optional<int> top = rowTop(ref);
    if (!top) return {};
    const auto layout = layoutRow(ref, false);
    const auto inRow = static_cast<int>(position - rowRange(ref).start);
    const qreal left = layout->lineAt(0).cursorToX(inRow);
    const qreal right = layout->lineAt(0).cursorToX(inRow + 1);
    return QRect(kMargin + qFloor(left), *top, std::max(1, qCeil(right - left)), rowHeight());
}

void EditorView::scrollRows(qsizetype rows) {
    for (; rows > 0; --rows) {
        const auto next = nextRow(top_);
        if (!next) break;
        top_ = *next;
    }
    for (; rows < 0; ++rows) {
        const auto previous = previousRow(top_);
        if (!previous) break;
        top_ = *previous;
    }
    // Never past the point where the last row stands at the bottom.
    RowRef lowestTop = lastRow();
    for (int i = 1; i < visibleRows(); ++i) {
        const auto previous = previousRow(lowestTop);
        if (!previous) break;
        lowestTop = *previous;
    }
    top_ = std::min(top_, lowestTop);
}

void EditorView::ensureVisible(qsizetype position) {
    const RowRef row = rowOf(position);
    if (row < top_) {
        top_ = row;
        return;
    }
    // Every line has at least one row: a row this many lines down is off the
    // screen without counting rows.
    bool below = row.line - top_.line >= visibleRows();
    if (!below) {
        RowRef at = top_;
        int counted = 1;
        while (at != row && counted <= visibleRows()) {
            at = *nextRow(at);
            ++counted;
        }
        below = counted > visibleRows();
    }
    if (below) {
        top_ = row;
        for (int i = 1; i < visibleRows(); ++i) top_ = previousRow(top_).value_or(top_);
    }
}

}  // namespace hexquill
