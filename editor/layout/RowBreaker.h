#pragma once

#include <QStringView>
#include <cstdint>
#include <vector>

namespace hexquill {

class GlyphMetrics;

// The script of the run of text a character starts as Qt's layout runs
// text, or QChar::Script_Common where it starts none: blanks, digits,
// punctuation and marks belong to the run they stand in.
int RunScriptOf(char32_t codePoint);
bool IsCombiningMark(char32_t codePoint);

// Where Qt's text layout ends the lines of one paragraph when it wraps it
// with QTextOption::WrapAtWordBoundaryOrAnywhere: the rules of
// QTextLine's line breaking restated for a single font, plain text and the
// default tab stops, so that rows are found without laying the text out.
//
// A row holds as many words as fit, the blanks after them hanging past the
// edge; a word longer than a row is broken at the last character that fits.
// Break opportunities and character boundaries are Qt's own
// (QTextBoundaryFinder); widths are those of GlyphMetrics.
class RowBreaker {
public:
    // `text` must outlive the breaker.
    RowBreaker(QStringView text, const GlyphMetrics& metrics);

    struct RowEnd {
        qsizetype content = 0;  // where the blanks that hang past the edge start
        qsizetype end = 0;      // where the next row starts
    };

    // The ends of the row that starts at `start` (a row end or 0), for rows
    // `width` units wide.
    RowEnd rowEnds(qsizetype start, qint64 width) const;

private:
    enum Flag : std::uint8_t {
        kBreakBefore = 1,         // a line may break before this position
        kCharacterBoundary = 2,   // a grapheme cluster starts here
        kBlank = 4,               // a blank that lets a line break after it
        kTab = 8,
        kShaped = 16,             // a unit that shaping measures starts here: a cluster, a mark alone
        kContinuesUnit = 32,      // a low surrogate, or inside a unit shaping measures
        kItemStart = 64,          // Qt shapes the text in items: runs of one script, tabs alone
        kMark = 128,              // a combining mark
    };

    void markAscii();
    void markUnits();
    bool holdsSeveral(qsizetype start, qsizetype end) const;  // code points
    void markShapedUnit(qsizetype start, qsizetype end);
    void markItems();
    void markBreaks(bool lettersDigitsAndSpacesOnly);

    struct Fill;
    // What adding a tab, blanks or a word did to the line being filled.
    enum class Step { GoOn, RowEnds, BreakAnywhere };

    RowEnd rowEnds(qsizetype start, qint64 width, bool breakAnywhere) const;
    Step addTab(Fill& fill, qsizetype& position, qint64 width) const;
    Step addBlanks(Fill& fill, qsizetype& position, qint64 width) const;
    Step addWord(Fill& fill, qsizetype& position, qint64 width, bool breakAnywhere) const;
    qint64 overhangBefore(qsizetype end) const;
    bool has(qsizetype position, Flag flag) const { return flags_[static_cast<std::size_t>(position)] & flag; }
    // Where the unit (a glyph cluster, as shaping makes it) starting at
    // `position` ends, and its width.
    qsizetype unitEnd(qsizetype position) const;
    qint64 unitAdvance(qsizetype position, qsizetype end) const;
    char32_t codePointBefore(qsizetype position) const;

    QStringView text_;
    const GlyphMetrics& metrics_;
    std::vector<std::uint8_t> flags_;  // one per position, the end included
};

}  // namespace hexquill
