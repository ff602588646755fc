#include "editor/text/TextNavigation.h"

#include <QStringView>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "editor/text/TextBuffer.h"

namespace hexquill {

namespace {

// How far around a position character boundaries are looked for, so that
// a line of millions of characters is never scanned whole.
constexpr qsizetype kBoundaryReach = 256;

}  // namespace

bool TextNavigation::isBlank(qsizetype position) const {
    const QChar c = buffer_.at(position);
    if (c.isHighSurrogate() && position + 1 < buffer_.size() && buffer_.at(position + 1).isLowSurrogate()) {
        return QChar::isSpace(QChar::surrogateToUcs4(c, buffer_.at(position + 1)));
    }
    return c.isSpace();
}

bool TextNavigation::isSeparator(qsizetype position) const {
    switch (buffer_.at(position).unicode()) {
        case u'.': case u',': case u'?': case u'!': case u'@': case u'#': case u'$': case u':': case u';':
        case u'-': case u'<': case u'>': case u'[': case u']': case u'(': case u')': case u'{': case u'}':
        case u'=': case u'/': case u'+': case u'%': case u'&': case u'^': case u'*': case u'\'': case u'"':
        case u'`': case u'~': case u'|': case u'\\':
            return true;
        default:
            return false;
    }
}

qsizetype TextNavigation::nextCharacter(qsizetype position) const {
    if (position >= buffer_.size()) return buffer_.size();
    const qsizetype line = buffer_.lineOf(position);
    if (position == buffer_.lineEnd(line)) return position + 1;
    return clusterBoundary(position, line, true);
}

qsizetype TextNavigation::previousCharacter(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype line = buffer_.lineOf(position);
    if (position == buffer_.lineStart(line)) return position - 1;
    return clusterBoundary(position, line, false);
}

// The next or previous grapheme boundary within `position`'s line, looked
// for in a window around it.
qsizetype TextNavigation::clusterBoundary(qsizetype position, qsizetype line, bool forward) const {
    const qsizetype from = std::max(buffer_.lineStart(line), position - kBoundaryReach);
    const qsizetype to = std::min(buffer_.lineEnd(line), position + kBoundaryReach);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, buffer_.mid(from, to - from));
    clusters.setPosition(position - from);
    const qsizetype found = forward ? clusters.toNextBoundary() : clusters.toPreviousBoundary();
    if (found < 0) return forward ? to : from;
    return from + found;
}

qsizetype TextNavigation::previousCodePoint(qsizetype position) const {
    if (position <= 0) return 0;
    qsizetype previous = position - 1;
    if (previous > 0 && buffer_.at(previous).isLowSurrogate() && buffer_.at(previous - 1).isHighSurrogate()) --previous;
    return previous;
}

qsizetype TextNavigation::nextWord(qsizetype position) const {
    if (position >= buffer_.size()) return buffer_.size();
    const qsizetype end = buffer_.lineEnd(buffer_.lineOf(position));
    if (position == end) return position + 1;
    position = wordEndWithin(position, end);
    while (position < end && isBlank(position)) ++position;
    return position;
}

qsizetype TextNavigation::previousWord(qsizetype position) const {
    if (position <= 0) return 0;
    const qsizetype start = buffer_.lineStart(buffer_.lineOf(position));
    if (position == start) return position - 1;
    return wordStartWithin(position, start);
}

// Back over blanks, then over a word or a run of separators, not before
// `lowest`.
qsizetype TextNavigation::wordStartWithin(qsizetype position, qsizetype lowest) const {
    while (position > lowest && isBlank(position - 1)) --position;
    if (position > lowest && isSeparator(position - 1)) {
        do --position;
        while (position > lowest && isSeparator(position - 1));
    } else {
        while (position > lowest && !isBlank(position - 1) && !isSeparator(position - 1)) --position;
    }
    return position;
}

// On over a word or a run of separators, not past `highest`.
qsizetype TextNavigation::wordEndWithin(qsizetype position, qsizetype highest) const {
    if (isSeparator(position)) {
        do ++position;
        while (position < highest && isSeparator(position));
    } else {
        while (position < highest && !isBlank(position) && !isSeparator(position)) ++position;
    }
    return position;
}

std::optional<qsizetype> TextNavigation::startOfWord(qsizetype position) const {
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype start = buffer_.lineStart(line);
    const qsizetype end = buffer_.lineEnd(line);
    if (position == start) return std::nullopt;
    if (position == end && (isBlank(position - 1) || isSeparator(position - 1))) return std::nullopt;
    return wordStartWithin(position < end ? position + 1 : position, start);
}

std::optional<qsizetype> TextNavigation::endOfWord(qsizetype position) const {
    const qsizetype end = buffer_.lineEnd(buffer_.lineOf(position));
    if (position >= end) return std::nullopt;
    return wordEndWithin(position, end);
}

std::pair<qsizetype, qsizetype> TextNavigation::wordAround(qsizetype position, qsizetype reach) const {
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lineEnd = buffer_.lineEnd(line);
    qsizetype start = position;
    if (position != lineStart && !(position == lineEnd && (isBlank(position - 1) || isSeparator(position - 1)))) {
        start = wordStartWithin(position < lineEnd ? position + 1 : position, std::max(lineStart, position - reach));
    }
    if (start >= lineEnd) return {start, start};
    return {start, wordEndWithin(start, std::min(lineEnd, position + reach))};
}

}  // namespace hexquill
