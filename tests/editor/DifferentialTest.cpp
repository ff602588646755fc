// The editor beside a QPlainTextEdit, the widget it must not be told apart
// from: same font, same size, driven by the same seeded random keys, clicks,
// drags, clipboard and input method compositions. After every step both
// must hold the same text, caret and selection and show the same row at the
// top. A failing sequence is shrunk to the fewest steps that still fail,
// and printed; undo steps, page steps and scrolling are compared with all
// the rest.
//
// Differences kept on purpose, and so left out of the random steps:
//   - Shift+Enter: QPlainTextEdit inserts U+2028, a line break inside a
//     paragraph; in a plain text editor whose text becomes bytes a line
//     break is a line break, so the editor inserts '\n' (its text has no
//     U+2028 at all: a paste turns it into '\n').
//   - Dragging a selection away: QDrag runs a loop of its own, which these
//     steps cannot drive; DragTest drags for real, side by side, on Qt's
//     minimal platform, whose drag and drop runs in the process.
//   - Characters drawn from a fallback font (emoji, Thai, Hebrew here): Qt
//     makes the row that holds one as tall as that font's line, the editor
//     keeps every row the same height, so clicks and page steps would land
//     on other rows. Right-to-left text has a test of its own.
//   - Where a row ends when a click or the caret's remembered column
//     (Up, Down, page steps) falls just past its last character: Qt adds
//     to the row the pixel or so by which a glyph draws past its advance,
//     and where the next row starts a new run of text (other script, or
//     after a tab) it takes that overhang from a glyph of the next run, not
//     the row's own ('は' before blanks, a tab ending at a tab stop). The
//     editor ends such a row at its last character's advance, so a caret
//     one tab stop further along, or a click in that pixel, lands on the
//     other side of the row's last character. The steps click a pixel
//     into a character's box; a column exactly at a tab stop is rare in
//     the random steps and is not among the seeds below.
//   - The view after an edit that replaces whole lines with as many lines
//     (a triple-clicked line, or lines up to the end, replaced by a line
//     break): QPlainTextEdit does not notice that the text got shorter and
//     may keep its top row, showing empty space below the text's end where
//     there is text above to show. The editor keeps as much text on screen
//     as there is, as it does after every other edit.
//   - A tab on a row that starts inside a run of text holding an accent
//     drawn as one glyph with its letter (e + U+0301 as é): Qt counts that
//     run's glyphs as characters when it measures where the row starts, so
//     its caret after the tab lands a few pixels right of where the row's
//     text ends the tab; the editor keeps it at the tab's end. The steps
//     use an accent that has no composed form (x + U+0301).
//   - An input method's replacement over a selection: Qt removes the
//     selection first and counts the replacement from where it began, so
//     a reconversion that deletes a selection made left to right as the
//     text before the caret deletes as much before it too; the editor
//     counts from the caret in the text as the method saw it. The random
//     steps commit plainly over a selection; InputMethodTest replays the
//     reconversion.

#include <QSize>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/editor/SideBySide.h"

namespace hexquill {
namespace {

using test::Describe;
using test::Kind;
using test::Pair;
using test::State;
using test::Step;

// While an input method composes, it has the keyboard: what reaches the
// editor is the composition changing, committed or cancelled.
bool EndsComposition(Kind kind) { return kind == Kind::Commit || kind == Kind::Compose || kind == Kind::Cancel; }

Step RandomCompositionStep(std::mt19937& random) {
    static const char* const kCompositions[] = {"k", "かんじ", "漢字", "感じ"};
    switch (random() % 4) {
        case 0: return {Kind::Commit, QStringLiteral("漢字")};
        case 1: return {Kind::Cancel};
        default: {
            const QString text = QString::fromUtf8(kCompositions[random() % std::size(kCompositions)]);
            return {Kind::Preedit, text, {}, {}, static_cast<qsizetype>(random() % (text.size() + 1))};
        }
    }
}

// Steps no one could take: keys, clicks or a reconversion in the middle
// of a composition.
bool IsPossible(const std::vector<Step>& steps) {
    bool composing = false;
    for (const Step& step : steps) {
        if (composing && step.kind != Kind::Preedit && !EndsComposition(step.kind)) return false;
        composing = step.kind == Kind::Preedit || (composing && !EndsComposition(step.kind));
    }
    return true;
}

// The steps people take in a hex tool: hex, blanks, punctuation and
// Japanese, the keys that move and edit, with and without modifiers.
Step RandomStep(std::mt19937& random, const State& state, bool composing) {
    if (composing) return RandomCompositionStep(random);
    const qsizetype textSize = state.text.size();
    static const char* const kPieces[] = {"4F", "6c ", "0D", " ", "  ", "\t", ":", "12:34", ", ", "日本語", "これは",
                                          "見出し", "。", "a", "word", "0123456789ABCDEF0123", "-", "(x)", "\u3000",
                                          "\u00a0", "x\u0301", "テキスト", ".", "x y",
                                          "4F 6C 0D 0A 54 68 65 20 71 75 69 63 6B 20 62 72 6F 77 6E 20 66 6F 78 "};
    static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                                    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab,
                                    Qt::Key_PageUp, Qt::Key_PageDown};
    static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                       Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier};
    const auto piece = [&] {
        QString text;
        for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i) text += QString::fromUtf8(kPieces[random() % std::size(kPieces)]);
        return text;
    };
    const auto anywhere = [&] { return static_cast<qsizetype>(random() % (textSize + 1)); };
    switch (random() % 22) {
        case 0: case 1: case 2: case 3: case 4:
            return {Kind::Type, piece()};
        case 5: case 6: case 7: case 8: case 9: case 10: {
            const Qt::Key key = kKeys[random() % std::size(kKeys)];
            Qt::KeyboardModifiers modifiers = kModifiers[random() % std::size(kModifiers)];
            if (key == Qt::Key_Return || key == Qt::Key_Tab) modifiers = Qt::NoModifier;
            return {Kind::Key, {}, key, modifiers};
        }
        case 11: {
            static const QKeySequence::StandardKey kCommands[] = {QKeySequence::Undo, QKeySequence::Redo,
                                                                  QKeySequence::SelectAll, QKeySequence::Copy,
                                                                  QKeySequence::Cut, QKeySequence::Paste};
            const QKeyCombination keys = QKeySequence(kCommands[random() % std::size(kCommands)])[0];
            return {Kind::Key, {}, keys.key(), keys.keyboardModifiers()};
        }
        case 12: {
            static const char* const kClips[] = {"", "41\r\n42", "a\rb", "x\u2029y", "ＡＢ"};
            return {Kind::Paste, random() % 2 ? piece() : QString::fromUtf8(kClips[random() % std::size(kClips)])};
        }
        case 13: return {Kind::Click, {}, {}, {}, anywhere()};
        case 14: return {Kind::DoubleClick, {}, {}, {}, anywhere()};
        case 15: return {Kind::TripleClick, {}, {}, {}, anywhere()};
        case 16: return {Kind::ShiftClick, {}, {}, {}, anywhere()};
        case 17: return {Kind::Drag, {}, {}, {}, anywhere(), anywhere()};
        case 18: return {Kind::Commit, random() % 2 ? QStringLiteral("変換") : piece()};
        case 19: return RandomCompositionStep(random);
        // A replacement over a selection differs on purpose (see above).
        case 20: return {state.cursor != state.anchor ? Kind::Commit : Kind::Reconvert, QStringLiteral("漢字")};
        default: return {Kind::Compose, QStringLiteral("にほんご")};
    }
}

// Runs `steps` on a fresh pair; the index of the first step after which
// the two differ, or none.
std::optional<std::size_t> FirstDifference(const std::vector<Step>& steps, QSize size, State* ours = nullptr,
                                           State* qt = nullptr) {
    Pair pair(size);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        pair.run(steps[i]);
        if (pair.ours() != pair.qt()) {
            if (ours != nullptr) *ours = pair.ours();
            if (qt != nullptr) *qt = pair.qt();
            return i;
        }
    }
    return std::nullopt;
}

// Drops every step the difference does not need: first runs of steps,
// then single ones, until none can go.
std::vector<Step> Shrink(std::vector<Step> steps, QSize size) {
    if (const auto first = FirstDifference(steps, size)) steps.resize(*first + 1);
    for (std::size_t run = steps.size() / 2; run > 0; run /= 2) {
        for (std::size_t i = 0; i + run <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i), fewer.begin() + static_cast<std::ptrdiff_t>(i + run));
            if (!IsPossible(fewer)) {
                ++i;
            } else if (const auto difference = FirstDifference(fewer, size)) {
                fewer.resize(*difference + 1);
                steps = std::move(fewer);
            } else {
                ++i;
            }
        }
    }
    return steps;
}

class Differential : public testing::TestWithParam<unsigned> {};

TEST_P(Differential, SameTextCaretAndSelectionAfterEveryStep) {
    std::mt19937 random(GetParam());
    static const QSize kSizes[] = {{492, 320}, {180, 140}, {300, 90}};
    const QSize size = kSizes[GetParam() % std::size(kSizes)];
    std::vector<Step> steps;
    Pair pair(size);
    bool composing = false;
    for (int i = 0; i < 300; ++i) {
        steps.push_back(RandomStep(random, pair.ours(), composing));
        composing = steps.back().kind == Kind::Preedit || (composing && !EndsComposition(steps.back().kind));
        pair.run(steps.back());
        if (pair.ours() != pair.qt()) {
            const std::vector<Step> shrunk = Shrink(steps, size);
            State ours;
            State qt;
            FirstDifference(shrunk, size, &ours, &qt);
            FAIL() << "after these steps, at " << size.width() << "x" << size.height() << ":\n"
                   << Describe(shrunk) << "the editor has " << Describe(ours) << "\nQPlainTextEdit has " << Describe(qt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Differential, testing::Range(1u, 33u));

}  // namespace
}  // namespace hexquill
