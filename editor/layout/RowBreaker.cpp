#include "editor/layout/RowBreaker.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "editor/layout/GlyphMetrics.h"

namespace hexquill {

namespace {

bool IsAsciiLetterDigitOrSpace(char16_t c) {
    return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char32_t CodePointAt(QStringView text, qsizetype i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    return text[i].unicode();
}

bool IsRegionalIndicator(char32_t codePoint) {
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

// Hangul syllables and jamo, of line breaking classes H2, H3, JL, JV and JT,
// and the compatibility jamo.
bool IsHangul(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xD7B0 && c <= 0xD7FF);
}

// Qt's text engine shapes at most this many characters as one item.
constexpr qsizetype kLongestItem = 4096;

bool IsMarkCategory(QChar::Category category) {
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The run script of a character that is no mark. ASCII, most of what the
// editor holds, is looked up here.
int RunScriptOfNonMark(char32_t codePoint) {
    if (codePoint < 0x80) {
        const bool letter = (codePoint | 0x20) >= u'a' && (codePoint | 0x20) <= u'z';
        return letter ? QChar::Script_Latin : QChar::Script_Common;
    }
    return std::max<int>(QChar::script(codePoint), QChar::Script_Common);
}

}  // namespace

// No mark comes before U+0300, and most of what the editor holds does.
bool IsCombiningMark(char32_t codePoint) {
    return codePoint >= 0x300 && IsMarkCategory(QChar::category(codePoint));
}

int RunScriptOf(char32_t codePoint) {
    return IsCombiningMark(codePoint) ? QChar::Script_Common : RunScriptOfNonMark(codePoint);
}

namespace {

// How many characters of a cluster that starts with a blank Qt's layout
// takes as blanks. Shaping makes one glyph of a blank and the marks after
// it, and the layout takes glyphs whole, so those marks hang past the edge
// with the blank; but a mark drawn from another font than the blank's is
// shaped apart and starts a word. Asked of Qt's layout itself: after a
// letter, on a line too narrow for anything, the next line starts where
// the blanks end.
qsizetype BlankLength(QStringView cluster, const QFont& font) {
    QTextLayout layout(u'a' + cluster.toString(), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(0);
    const QTextLine next = layout.createLine();
    layout.endLayout();
    return next.isValid() ? next.textStart() - 1 : cluster.size();
}

// A stretch of a line being filled: its characters and their width.
struct Span {
    qsizetype length = 0;
    qint64 width = 0;
};

}  // namespace

RowBreaker::RowBreaker(QStringView text, const GlyphMetrics& metrics)
    : text_(text), metrics_(metrics), flags_(static_cast<std::size_t>(text.size()) + 1, 0) {
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        markAscii();
        return;
    }
    bool lettersDigitsAndSpaces = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        lettersDigitsAndSpaces &= IsAsciiLetterDigitOrSpace(c);
        std::uint8_t& flags = flags_[static_cast<std::size_t>(i)];
        if (c < 0x80) {
            if (c == u'\t') flags |= kTab;
            if (c == u' ' || (c >= u'\t' && c <= u'\r')) flags |= kBlank;
            continue;
        }
        if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate()) {
            flags |= kContinuesUnit;
            continue;
        }
        // One look-up of the category tells both, as QChar::isSpace asks it.
        const QChar::Category category = QChar::category(CodePointAt(text, i));
        if (IsMarkCategory(category)) flags |= kMark;
        const bool space = c == 0x85 || c == 0xA0 || category == QChar::Separator_Space ||
                           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        if (space && QChar::decompositionTag(c) != QChar::NoBreak) flags |= kBlank;
    }
    markUnits();
    markItems();
    markBreaks(lettersDigitsAndSpaces);
}

// ASCII, most of what the editor holds, in one pass: each character is a
// unit of its own, and items start only at tabs and every kLongestItem
// characters (letters are all Latin, the rest of no script of its own).
void RowBreaker::markAscii() {
    const qsizetype size = text_.size();
    bool lettersDigitsAndSpaces = true;
    qsizetype itemStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text_[i].unicode();
        lettersDigitsAndSpaces &= IsAsciiLetterDigitOrSpace(c);
        std::uint8_t flags = kCharacterBoundary;
        if (c == u'\t') flags |= kTab;
        if (c == u' ' || (c >= u'\t' && c <= u'\r')) flags |= kBlank;
        if (i == 0 || c == u'\t' || text_[i - 1] == u'\t' || i - itemStart >= kLongestItem) {
            flags |= kItemStart;
            itemStart = i;
        }
        flags_[static_cast<std::size_t>(i)] = flags;
    }
    flags_[static_cast<std::size_t>(size)] = kCharacterBoundary | kItemStart;
    markBreaks(lettersDigitsAndSpaces);
}

void RowBreaker::markUnits() {
    const qsizetype size = text_.size();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text_);
    for (qsizetype at = 0; at >= 0; at = clusters.toNextBoundary()) {
        // Within a Thai run Qt's boundaries fall between every pair of UTF-16
        // units; a surrogate pair stays whole all the same.
        if (!has(at, kContinuesUnit)) flags_[static_cast<std::size_t>(at)] |= kCharacterBoundary;
    }
    bool pairedFlag = false;  // regional indicators pair into flags from the first of a run
    QHash<QStringView, qsizetype> blankLengths;
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start + 1;
        while (end < size && !has(end, kCharacterBoundary)) ++end;
        const char32_t first = CodePointAt(text_, start);
        // Shaping draws a pair of regional indicators as one flag, even
        // where Qt's character boundaries part them.
        if (IsRegionalIndicator(first) && end - start == 2 && end < size && !pairedFlag &&
            IsRegionalIndicator(CodePointAt(text_, end))) {
            end += 2;
            pairedFlag = true;
        } else {
            pairedFlag = false;
        }
        // A cluster of several characters (a letter and its marks, an emoji
        // sequence, a flag, a syllable) is shaped as a whole: the width of
        // its glyphs depends on each other, and a mark may even be drawn as
        // part of its letter. A blank is shaped with the marks its font
        // draws, and what follows them as a cluster of its own.
        qsizetype unit = start;
        if (has(start, kBlank) && holdsSeveral(start, end)) {
            const QStringView cluster = text_.sliced(start, end - start);
            auto known = blankLengths.constFind(cluster);
            if (known == blankLengths.cend()) known = blankLengths.insert(cluster, BlankLength(cluster, metrics_.font()));
            unit = start + *known;
            markShapedUnit(start, unit);
        }
        markShapedUnit(unit, end);
        start = end;
    }
}

bool RowBreaker::holdsSeveral(qsizetype start, qsizetype end) const {
    for (qsizetype i = start + 1; i < end; ++i) {
        if (!has(i, kContinuesUnit)) return true;
    }
    return false;
}

// Makes [start, end) one unit, measured by shaping, where it holds several
// code points or starts with a mark: Qt's font metrics give a mark of its
// own no width, where shaping gives it its glyph's (a mark drawn from
// another font than what stands before it is shaped on its own).
void RowBreaker::markShapedUnit(qsizetype start, qsizetype end) {
    if (start == end || (!holdsSeveral(start, end) && !has(start, kMark))) return;
    flags_[static_cast<std::size_t>(start)] |= kShaped;
    for (qsizetype i = start + 1; i < end; ++i) flags_[static_cast<std::size_t>(i)] |= kContinuesUnit;
}

// Where QTextEngine starts a new item: a new script (characters of no
// script of their own, and marks, belong to the run they stand in), a tab
// and the character after it, and every kLongestItem characters.
void RowBreaker::markItems() {
    const qsizetype size = text_.size();
    int runScript = QChar::Script_Common;
    qsizetype itemStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (text_[i].isLowSurrogate() && i > 0 && text_[i - 1].isHighSurrogate()) continue;
        const char32_t codePoint = CodePointAt(text_, i);
        const int script = has(i, kMark) ? QChar::Script_Common : RunScriptOfNonMark(codePoint);
        bool starts = i == 0 || has(i, kTab) || text_[i - 1] == u'\t' || i - itemStart >= kLongestItem;
        if (script > QChar::Script_Common && script != runScript) {
            starts |= runScript > QChar::Script_Common;
            runScript = script;
        }
        if (starts) {
            flags_[static_cast<std::size_t>(i)] |= kItemStart;
            itemStart = i;
        }
    }
    flags_[static_cast<std::size_t>(size)] |= kItemStart;
}

void RowBreaker::markBreaks(bool lettersDigitsAndSpacesOnly) {
    if (lettersDigitsAndSpacesOnly) {
        // Unicode's line breaking allows a break only after spaces here.
        for (qsizetype i = 1; i < text_.size(); ++i) {
            if (text_[i - 1] == u' ' && text_[i] != u' ') flags_[static_cast<std::size_t>(i)] |= kBreakBefore;
        }
        return;
    }
    // Qt's layout lets Korean break only at spaces, as other words do; the
    // boundary finder has no such option, so it sees Hangul as letters.
    QString asLetters;
    if (std::any_of(text_.begin(), text_.end(), [](QChar c) { return IsHangul(c.unicode()); })) {
        asLetters = text_.toString();
        for (QChar& c : asLetters) {
            if (IsHangul(c.unicode())) c = u'a';
        }
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, asLetters.isNull() ? text_ : QStringView(asLetters));
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) {
            flags_[static_cast<std::size_t>(at)] |= kBreakBefore;
        }
    }
}

qsizetype RowBreaker::unitEnd(qsizetype position) const {
    qsizetype end = position + 1;
    while (end < text_.size() && has(end, kContinuesUnit)) ++end;
    return end;
}

qint64 RowBreaker::unitAdvance(qsizetype position, qsizetype end) const {
    if (has(position, kShaped)) return metrics_.clusterAdvance(text_.sliced(position, end - position));
    if (end - position == 2) return metrics_.advance(QChar::surrogateToUcs4(text_[position], text_[position + 1]));
    return metrics_.advance(text_[position].unicode());
}

char32_t RowBreaker::codePointBefore(qsizetype position) const {
    if (position >= 2 && text_[position - 1].isLowSurrogate() && text_[position - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text_[position - 2], text_[position - 1]);
    }
    return text_[position - 1].unicode();
}

RowBreaker::RowEnd RowBreaker::rowEnds(qsizetype start, qint64 width) const {
    return rowEnds(start, width, false);
}

// What QTextLine's line breaking keeps while it fills one line.
struct RowBreaker::Fill {
    Span line;
    Span word;
    Span blanks;  // between the line and the word
    qint64 softHyphen = 0;
    qint64 committedSoftHyphen = 0;
    // The overhang of the glyph that ends the word, once it matters.
    std::optional<qint64> overhang;
    bool lastWasBlank = true;

    qint64 newWidth() const {
        return line.width + word.width + blanks.width + (line.width > 0 ? softHyphen : 0) + overhang.value_or(0);
    }

    // Takes the word and the blanks before it into the line; false, taking
    // nothing, when the line already holds something and they would not fit.
    bool takeWord(qint64 width) {
        if (line.length > 0 && newWidth() > width) return false;
        const qint64 oldWidth = line.width;
        line.length += word.length + blanks.length;
        line.width += word.width + blanks.width;
        word = {};
        blanks = {};
        if (oldWidth != line.width || softHyphen > 0) {
            committedSoftHyphen = softHyphen;
            softHyphen = 0;
        }
        return true;
    }
};

// QTextLine::layout_helper, step for step, without what plain text in one
// font never meets (inline objects, separators shown, justification).
RowBreaker::RowEnd RowBreaker::rowEnds(qsizetype start, qint64 width, bool breakAnywhere) const {
    Fill fill;
    qsizetype position = start;
    Step step = Step::GoOn;
    while (position < text_.size() && step == Step::GoOn) {
        fill.overhang.reset();
        if (has(position, kTab)) {
            step = addTab(fill, position, width);
        } else if (has(position, kBlank)) {
            step = addBlanks(fill, position, width);
        } else {
            step = addWord(fill, position, width, breakAnywhere);
        }
    }
    if (step == Step::BreakAnywhere) return rowEnds(start, width, true);
    if (step == Step::GoOn) {
        fill.takeWord(width);
        fill.line.width += fill.committedSoftHyphen;
    }
    Span& line = fill.line;
    if (!fill.overhang && !fill.lastWasBlank) fill.overhang = overhangBefore(position);
    line.width += fill.overhang.value_or(0);
    if (line.length == 0) {
        line.length += fill.word.length;
        line.width += fill.word.width;
    }
    // A line whose words do not fit is broken anywhere instead.
    if (!breakAnywhere && line.width > width) return rowEnds(start, width, true);
    return {start + line.length, start + line.length + fill.blanks.length};
}

RowBreaker::Step RowBreaker::addTab(Fill& fill, qsizetype& position, qint64 width) const {
    fill.lastWasBlank = true;
    if (!fill.takeWord(width)) return Step::RowEnds;
    fill.blanks.width += metrics_.tabAdvance(fill.line.width + fill.word.width + fill.blanks.width);
    fill.blanks.length += 1;
    ++position;
    return fill.takeWord(width) ? Step::GoOn : Step::RowEnds;
}

RowBreaker::Step RowBreaker::addBlanks(Fill& fill, qsizetype& position, qint64 width) const {
    fill.lastWasBlank = true;
    do {
        const qsizetype end = unitEnd(position);
        fill.blanks.width += unitAdvance(position, end);
        fill.blanks.length += end - position;
        position = end;
    } while (position < text_.size() && has(position, kBlank) && !has(position, kItemStart));
    // Blanks that do not fit hang past the edge, and end the line.
    if (fill.blanks.width <= width) return Step::GoOn;
    fill.blanks.width = width;
    return Step::RowEnds;
}

RowBreaker::Step RowBreaker::addWord(Fill& fill, qsizetype& position, qint64 width, bool breakAnywhere) const {
    fill.lastWasBlank = false;
    bool atBreak = false;
    const std::optional<qsizetype> previousGlyphEnd = position > 0 ? std::optional(position) : std::nullopt;
    do {
        const qsizetype end = unitEnd(position);
        fill.word.width += unitAdvance(position, end);
        fill.word.length += end - position;
        position = end;
        if (position >= text_.size() || has(position, kBlank) || has(position, kBreakBefore)) {
            atBreak = true;
            break;
        }
        if (breakAnywhere && has(position, kCharacterBoundary)) break;
        // A word already too wide ends the line before it, or, first on the
        // line, has it broken anywhere: the rest of the word changes neither,
        // and need not be measured (Qt measures it, which makes long runs
        // without breaks quadratic).
        if (!breakAnywhere && fill.newWidth() > width) {
            if (fill.line.length == 0) return Step::BreakAnywhere;
            atBreak = true;
            break;
        }
    } while (!has(position, kItemStart));

    if ((has(position, kItemStart) || has(position, kBreakBefore)) && text_[position - 1] == QChar::SoftHyphen) {
        fill.softHyphen = metrics_.softHyphenAdvance();
    }
    if (!atBreak && !breakAnywhere) return Step::GoOn;
    if (fill.newWidth() + metrics_.minimumRightOverhang() > width) fill.overhang = overhangBefore(position);
    if (fill.takeWord(width)) return Step::GoOn;
    // The line ends before this word: the overhang that counts is that of
    // the glyph before it.
    if (previousGlyphEnd) fill.overhang = overhangBefore(*previousGlyphEnd);
    fill.line.width += fill.committedSoftHyphen;
    return Step::RowEnds;
}

qint64 RowBreaker::overhangBefore(qsizetype end) const {
    return metrics_.rightOverhang(codePointBefore(end));
}

}  // namespace hexquill
