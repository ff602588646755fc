#pragma once

#include <QtGlobal>
#include <optional>
#include <utility>

namespace hexquill {

class TextBuffer;

// Where the cursor goes by characters and words, as QTextCursor takes it in
// a plain text document. A line break is one step of its own.
//
// Characters are grapheme clusters. Words are what lies between blanks and
// the punctuation Qt calls word separators (.,?!@#$:;-<>[](){}=/+%&^*'"`~|\),
// whatever the script: in 「41 42 これは 見出し」 the words are 41, 42, これは
// and 見出し. A word step also passes the blanks after the word.
class TextNavigation {
public:
    explicit TextNavigation(const TextBuffer& buffer) : buffer_(buffer) {}

    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    // Backspace takes one code point back, so that a mark typed onto a
    // letter can be taken off again; a surrogate pair goes whole.
    qsizetype previousCodePoint(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    // The start and the end of the word at `position`, for a double click;
    // none where QTextCursor does not move: at the line's start, and after
    // a blank or separator at its end (start), or at its end (end).
    std::optional<qsizetype> startOfWord(qsizetype position) const;
    std::optional<qsizetype> endOfWord(qsizetype position) const;
    // The word at `position` as a double click takes it, looked for no
    // further than `reach` characters away: a run of millions of digits
    // is one word, and a screen reader asks for the word at every step.
    std::pair<qsizetype, qsizetype> wordAround(qsizetype position, qsizetype reach) const;

private:
    qsizetype clusterBoundary(qsizetype position, qsizetype line, bool forward) const;
    qsizetype wordStartWithin(qsizetype position, qsizetype lowest) const;
    qsizetype wordEndWithin(qsizetype position, qsizetype highest) const;
    bool isBlank(qsizetype position) const;
    bool isSeparator(qsizetype position) const;

    const TextBuffer& buffer_;
};

}  // namespace hexquill
