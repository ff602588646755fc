#include "editor/LineWrapper.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace hexquill {

namespace {

// Lines looked at are remembered up to this many; beyond it they are found
// again when next shown, which is cheap.
constexpr std::size_t kRememberedLines = 4096;

// Qt's text layout puts tab stops this far apart unless told otherwise.
constexpr qreal kTabStop = 80;

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Text may wrap after any blank, whatever the line breaking rules say of
// the characters around it; the no-break spaces are the exception.
bool IsBreakingBlank(QChar c) {
    return c.isSpace() && c != QChar::Nbsp && c != u'\u2007' && c != u'\u202F';
}

QStringView LineText(const TextBuffer& buffer, qsizetype line) {
    const qsizetype start = buffer.lineStart(line);
    return QStringView(buffer.text()).sliced(start, buffer.lineEnd(line) - start);
}

}  // namespace

void LineWrapper::setFont(const QFont& font) {
    font_ = font;
    metrics_ = QFontMetricsF(font_);
    charAdvances_.assign(0x10000, -1.0f);
    narrowest_ = 1;
    for (char16_t c = u'!'; c <= u'~'; ++c) narrowest_ = std::min(narrowest_, std::max<qreal>(0.5, metrics_.horizontalAdvance(QChar(c))));
    lines_.clear();
}

void LineWrapper::setWidth(qreal width) {
    if (width == width_) return;
    width_ = width;
    lines_.clear();
}

LineWrapper::LineRows& LineWrapper::rowsOf(qsizetype line) const {
    if (lines_.size() >= kRememberedLines && !lines_.contains(line)) lines_.clear();
    return lines_[line];
}

template <typename Done>
void LineWrapper::extend(LineRows& rows, QStringView text, Done done) const {
    while (!rows.complete && !done(rows)) {
        const qsizetype end = rowEnd(text, rows.starts.back());
        if (end >= text.size()) {
            rows.complete = true;
        } else {
            rows.starts.push_back(end);
        }
    }
}

std::optional<LineWrapper::Row> LineWrapper::row(const TextBuffer& buffer, qsizetype line, qsizetype index) const {
    const qsizetype lineStart = buffer.lineStart(line);
    const QStringView text = LineText(buffer, line);
    LineRows& rows = rowsOf(line);
    const auto wanted = static_cast<std::size_t>(index) + 1;
    extend(rows, text, [wanted](const LineRows& r) { return r.starts.size() > wanted; });
    if (rows.starts.size() <= wanted - 1) return std::nullopt;
    const qsizetype end = rows.starts.size() > wanted ? rows.starts[wanted] : text.size();
    return Row{lineStart + rows.starts[wanted - 1], lineStart + end};
}

qsizetype LineWrapper::rowIndexAt(const TextBuffer& buffer, qsizetype line, qsizetype position) const {
    const QStringView text = LineText(buffer, line);
    const qsizetype offset = position - buffer.lineStart(line);
    LineRows& rows = rowsOf(line);
    extend(rows, text, [offset](const LineRows& r) { return r.starts.back() > offset; });
    const auto after = std::upper_bound(rows.starts.begin(), rows.starts.end(), offset);
    return static_cast<qsizetype>(after - rows.starts.begin()) - 1;
}

qsizetype LineWrapper::rowCount(const TextBuffer& buffer, qsizetype line) const {
    const QStringView text = LineText(buffer, line);
    LineRows& rows = rowsOf(line);
    extend(rows, text, [](const LineRows&) { return false; });
    return static_cast<qsizetype>(rows.starts.size());
}

void LineWrapper::forgetFrom(qsizetype line, qsizetype offsetInLine) {
    const auto found = lines_.find(line);
    if (found == lines_.end()) return;
    // The row before the edit may now take in what the edit left, so it goes
    // too.
    std::vector<qsizetype>& starts = found->second.starts;
    const auto edited = std::upper_bound(starts.begin(), starts.end(), offsetInLine);
    starts.erase(std::max(starts.begin() + 1, edited - 1), starts.end());
    found->second.complete = false;
}

qsizetype LineWrapper::rowEnd(QStringView line, qsizetype start) const {
    if (width_ <= 0) return line.size();
    // Only as much of the line as a row can hold is looked at; a window that
    // fits whole (spaces hang past the edge, some marks have no width) grows.
    qsizetype span = static_cast<qsizetype>(width_ / narrowest_) + 8;
    for (;;) {
        const QStringView window = line.sliced(start, std::min(span, line.size() - start));
        bool fitsWhole = false;
        const qsizetype length = fitRow(window, fitsWhole);
        if (!fitsWhole || start + window.size() == line.size()) return start + length;
        span *= 2;
    }
}

qsizetype LineWrapper::fitRow(QStringView window, bool& fitsWhole) const {
    // Hex digits and letters offer no break between them: while only they
    // come, the row is filled by width alone.
    qreal x = 0;
    for (qsizetype i = 0; i < window.size() && IsAsciiLetterOrDigit(window[i].unicode()); ++i) {
        x += charAdvance(window[i].unicode());
        if (x > width_ && i > 0) return i;
        if (i + 1 == window.size()) {
            fitsWhole = true;
            return window.size();
        }
    }

    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, window);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, window);
    qsizetype lastBreak = 0;
    x = 0;
    for (qsizetype position = 0; position < window.size();) {
        const qsizetype next = clusters.toNextBoundary();
        const QStringView cluster = window.sliced(position, next - position);
        const qreal width = advance(cluster, x);
        // Blanks hang past the edge instead of wrapping.
        if (x + width > width_ && position > 0 && !cluster.front().isSpace()) return lastBreak > 0 ? lastBreak : position;
        x += width;
        position = next;
        breaks.setPosition(position);
        if (position == window.size()) break;
        const bool afterBlank = IsBreakingBlank(window[position - 1]) && !IsBreakingBlank(window[position]);
        if (afterBlank || (breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) {
            lastBreak = position;
        }
    }
    fitsWhole = true;
    return window.size();
}

qreal LineWrapper::charAdvance(char16_t c) const {
    float& known = charAdvances_[c];
    if (known < 0) known = static_cast<float>(metrics_.horizontalAdvance(QChar(c)));
    return known;
}

qreal LineWrapper::advance(QStringView cluster, qreal x) const {
    if (cluster.size() == 1) {
        const char16_t c = cluster.front().unicode();
        if (c == u'\t') {
            const qreal stop = kTabStop;
            return (std::floor(x / stop) + 1) * stop - x;
        }
        return charAdvance(c);
    }
    return metrics_.horizontalAdvance(cluster.toString());
}

}  // namespace hexquill
