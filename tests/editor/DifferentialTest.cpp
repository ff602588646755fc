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
//   - Characters drawn from a fallback font (emoji, Thai, Hebrew here; in
//     DejaVu Sans Mono the zero-width joiners, from DejaVu Math TeX Gyre):
//     Qt makes the rows of the text that holds one as tall as that font's
//     line, the editor keeps every row the same height, so clicks and page
//     steps would land on other rows. Right-to-left text has a test of its
//     own.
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
//     drawn as one glyph with its letter (e + U+0301 as é), or a variation
//     selector that shaping leaves without a glyph: Qt counts that run's
//     glyphs as characters when it measures where the row starts, so its
//     caret after the tab lands a few pixels right of where the row's text
//     ends the tab; the editor keeps it at the tab's end. The steps use an
//     accent that has no composed form (x + U+0301), type other marks alone
//     only after blanks, and type no variation selector.
//   - An input method's replacement over a selection: Qt removes the
//     selection first and counts the replacement from where it began, so
//     a reconversion that deletes a selection made left to right as the
//     text before the caret deletes as much before it too; the editor
//     counts from the caret in the text as the method saw it. The random
//     steps commit plainly over a selection; InputMethodTest replays the
//     reconversion.
//
// Faults of QPlainTextEdit's own end a sequence where it meets them; the
// steps that led there are shown, and not counted:
//   - Its undo can give back a text the steps never had: Alt+Backspace,
//     which is undo here, after a zero-width joiner, or after an input
//     method's commit over a double-clicked word and a Delete.
//   - Its undo and redo can take a step that changes nothing: Return on an
//     empty line first resets the line's formats, a step of its own, so
//     after the line break is taken back a Ctrl+Z does nothing, and after
//     both a Ctrl+Shift+Z does nothing before the line break comes back.
//   - A row it starts inside a character, at a mark drawn from another font
//     than the blank before it (the blank hanging at the end of the row
//     above): it draws the cursor at the row's start after that mark and
//     moves up and down from there, also steps later while it keeps the
//     column it took there (Home on that row, PgUp, Down), and it puts a
//     point over the mark at
//     the end of the run of text the mark stands in. The editor keeps both
//     where the mark is. Clicks never aim where Qt's own hit test lands
//     outside the character aimed at (see SideBySide.h).

#include <QPlainTextEdit>
#include <QSet>
#include <QSize>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <tuple>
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

// The font and size of both editors, and the characters that extend the
// one before them that the steps type: each drawn from the font, or from a
// fallback no taller (a taller one makes Qt's row taller, see above). Marks
// that letters have composed forms with are typed alone only after a
// blank (a mark drawn as one glyph with its letter differs on purpose, see
// above).
struct View {
    QFont font;
    QSize size;
    std::vector<const char*> extending;  // in pieces, after anything
    std::vector<const char*> onBlanks;   // alone, after a blank
};

std::string Describe(const View& view) {
    return QFontInfo(view.font).family().toStdString() + ", " + std::to_string(view.size.width()) + "x" +
           std::to_string(view.size.height());
}

// The steps people take in a hex tool: hex, blanks, punctuation and
// Japanese, the keys that move and edit, with and without modifiers; and
// what a keyboard or a paste can bring besides: marks typed on their own,
// often after a blank, and other characters that extend the one before.
Step RandomStep(std::mt19937& random, const State& state, bool composing, const View& view) {
    if (composing) return RandomCompositionStep(random);
    const qsizetype textSize = state.text.size();
    static const char* const kPieces[] = {"4F", "6c ", "0D", " ", "  ", "\t", ":", "12:34", ", ", "日本語", "これは",
                                          "見出し", "。", "a", "word", "0123456789ABCDEF0123", "-", "(x)", "\u3000",
                                          "\u00a0", "x\u0301", "テキスト", ".", "x y", "\ue000",
                                          "4F 6C 0D 0A 54 68 65 20 71 75 69 63 6B 20 62 72 6F 77 6E 20 66 6F 78 "};
    static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
                                    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Tab,
                                    Qt::Key_PageUp, Qt::Key_PageDown};
    static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                       Qt::ControlModifier, Qt::ControlModifier | Qt::ShiftModifier,
                                                       Qt::AltModifier};
    const auto piece = [&] {
        QString text;
        for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i) {
            text += QString::fromUtf8(random() % 4 == 0 ? view.extending[random() % view.extending.size()]
                                                        : kPieces[random() % std::size(kPieces)]);
        }
        return text;
    };
    const auto anywhere = [&] { return static_cast<qsizetype>(random() % (textSize + 1)); };
    const auto mouse = [&](Kind kind) {
        const qsizetype from = anywhere();
        return Step{kind, {}, {}, {}, from, kind == Kind::Drag ? anywhere() : 0, random() % 2 == 0};
    };
    switch (random() % 22) {
        case 0: case 1: case 2: case 3: {
            // A keyboard's third level (AltGr) types with Ctrl and Alt held on Windows.
            const Qt::KeyboardModifiers modifiers =
                random() % 8 == 0 ? Qt::ControlModifier | Qt::AltModifier : Qt::NoModifier;
            return {Kind::Type, piece(), Qt::Key_unknown, modifiers};
        }
        case 4: {
            // Where what is typed goes, after a blank or not.
            const qsizetype at = std::min(state.cursor, state.anchor);
            const bool afterBlank = at > 0 && state.text[at - 1].isSpace() && state.text[at - 1] != u'\n';
            const std::vector<const char*>& alone = afterBlank ? view.onBlanks : view.extending;
            return {Kind::Type, QString::fromUtf8(alone[random() % alone.size()])};
        }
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
        case 13: return mouse(Kind::Click);
        case 14: return mouse(Kind::DoubleClick);
        case 15: return mouse(Kind::TripleClick);
        case 16: return mouse(Kind::ShiftClick);
        case 17: return mouse(Kind::Drag);
        case 18: return {Kind::Commit, random() % 2 ? QStringLiteral("変換") : piece()};
        case 19: return RandomCompositionStep(random);
        // A replacement over a selection differs on purpose (see above).
        case 20: return {state.cursor != state.anchor ? Kind::Commit : Kind::Reconvert, QStringLiteral("漢字")};
        default: return {Kind::Compose, QStringLiteral("にほんご")};
    }
}

bool IsUndoOrRedo(const Step& step) {
    if (step.kind != Kind::Key) return false;
    const QKeySequence keys(QKeyCombination(step.modifiers, step.key));
    for (const QKeySequence::StandardKey command : {QKeySequence::Undo, QKeySequence::Redo}) {
        if (QKeySequence::keyBindings(command).contains(keys)) return true;
    }
    return false;
}

// Whether QPlainTextEdit starts the row where the cursor or the anchor
// stands inside a character (see above).
bool InRowStartingInsideACharacter(const QPlainTextEdit& qt, const State& state) {
    for (const qsizetype position : {state.cursor, state.anchor}) {
        // Past the end of QPlainTextEdit's text while shrinking a sequence
        // whose texts came apart.
        const QTextBlock block = qt.document()->findBlock(static_cast<int>(position));
        if (!block.isValid()) continue;
        const QTextLine line = block.layout()->lineForTextPosition(static_cast<int>(position - block.position()));
        if (!line.isValid() || line.textStart() == 0) continue;
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, block.text());
        clusters.setPosition(line.textStart());
        if (!clusters.isAtBoundary()) return true;
    }
    return false;
}

bool MovesByColumn(const Step& step) {
    return step.kind == Kind::Key &&
           (step.key == Qt::Key_Up || step.key == Qt::Key_Down || step.key == Qt::Key_PageUp || step.key == Qt::Key_PageDown);
}

// The column QPlainTextEdit's cursor moves up and down by: the one it
// keeps, or where it draws the cursor when it keeps none, as QTextCursor
// then takes it.
int RememberedColumn(const QPlainTextEdit& qt) {
    const QTextCursor cursor = qt.textCursor();
    if (cursor.verticalMovementX() >= 0) return cursor.verticalMovementX();
    const QTextLine line = cursor.block().layout()->lineForTextPosition(cursor.positionInBlock());
    return line.isValid() ? qRound(line.cursorToX(cursor.positionInBlock())) : 0;
}

// Whether QPlainTextEdit's next undo, or redo, takes a step that changes
// nothing one sees (see above). The step is taken and put back.
bool NextStepChangesNothing(QPlainTextEdit& qt, bool undo) {
    const auto seen = [&qt] {
        return std::tuple(qt.toPlainText(), qt.textCursor().position(), qt.textCursor().anchor(),
                          qt.document()->availableUndoSteps());
    };
    const auto before = seen();
    undo ? qt.undo() : qt.redo();
    const auto after = seen();
    undo ? qt.redo() : qt.undo();
    return std::get<3>(after) != std::get<3>(before) && std::get<0>(after) == std::get<0>(before) &&
           std::get<1>(after) == std::get<1>(before) && std::get<2>(after) == std::get<2>(before);
}

// Steps run on a fresh pair, one by one, compared after each.
class SideBySideRun {
public:
    // After a step the two are the same, or differ, or differ by a fault of
    // QPlainTextEdit's and can no longer be compared (see above): its undo
    // gave a text the steps never had, or it took or holds an undo step
    // that changes nothing, or it moved the cursor in a row it starts inside
    // a character; or a shrunk sequence reconverts over a selection, which
    // differs on purpose.
    enum class Outcome { Same, Differ, QtInventedText, QtStepChangingNothing, QtRowInsideACharacter, ReconvertedSelection };

    explicit SideBySideRun(const View& view) : pair_(view.size, view.font) {}

    Outcome run(const Step& step) {
        const State before = pair_.ours();
        if (step.kind == Kind::Reconvert && before.cursor != before.anchor) return Outcome::ReconvertedSelection;
        const bool fromInsideACharacter = InRowStartingInsideACharacter(pair_.qtEditor(), before);
        const State qtBefore = pair_.qt();
        const int qtStepsBefore = pair_.qtEditor().document()->availableUndoSteps();
        pair_.run(step);
        const State ours = pair_.ours();
        const State qt = pair_.qt();
        if (IsUndoOrRedo(step) && !texts_.contains(qt.text) && texts_.contains(ours.text)) return Outcome::QtInventedText;
        if (IsUndoOrRedo(step) && ours != qt) {
            const bool tookOne = pair_.qtEditor().document()->availableUndoSteps() != qtStepsBefore &&
                                 qt.text == qtBefore.text && qt.cursor == qtBefore.cursor && qt.anchor == qtBefore.anchor;
            State onlyFlagsApart = qt;
            onlyFlagsApart.undoAvailable = ours.undoAvailable;
            onlyFlagsApart.redoAvailable = ours.redoAvailable;
            const bool holdsOne = onlyFlagsApart == ours &&
                                  NextStepChangesNothing(pair_.qtEditor(), qt.undoAvailable && !ours.undoAvailable);
            if (tookOne || holdsOne) return Outcome::QtStepChangingNothing;
        }
        if (ours != qt) {
            const bool insideACharacter = fromInsideACharacter || InRowStartingInsideACharacter(pair_.qtEditor(), ours) ||
                                          InRowStartingInsideACharacter(pair_.qtEditor(), qt) ||
                                          (MovesByColumn(step) && columnFromInsideACharacter_ == RememberedColumn(pair_.qtEditor()));
            return insideACharacter ? Outcome::QtRowInsideACharacter : Outcome::Differ;
        }
        if (InRowStartingInsideACharacter(pair_.qtEditor(), qt)) columnFromInsideACharacter_ = RememberedColumn(pair_.qtEditor());
        texts_.insert(ours.text);
        return Outcome::Same;
    }

    Pair& pair() { return pair_; }

private:
    Pair pair_;
    QSet<QString> texts_{QString()};  // every text the steps have had
    // The column QPlainTextEdit's cursor last took in a row it starts
    // inside a character.
    std::optional<int> columnFromInsideACharacter_;
};

// Where running `steps` first ends otherwise than the same: the step's
// index and what came of it, and what each editor had then.
struct Unlike {
    std::size_t step = 0;
    SideBySideRun::Outcome outcome = SideBySideRun::Outcome::Differ;
    State ours;
    State qt;
};

std::optional<Unlike> FirstUnlike(const std::vector<Step>& steps, const View& view) {
    SideBySideRun run(view);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SideBySideRun::Outcome outcome = run.run(steps[i]);
        if (outcome != SideBySideRun::Outcome::Same) return Unlike{i, outcome, run.pair().ours(), run.pair().qt()};
    }
    return std::nullopt;
}

// Drops every step that what came of them does not need: first runs of
// steps, then single ones, until none can go.
std::vector<Step> Shrink(std::vector<Step> steps, const View& view, SideBySideRun::Outcome outcome) {
    const auto endsSo = [&](const std::vector<Step>& candidate) -> std::optional<std::size_t> {
        const std::optional<Unlike> unlike = FirstUnlike(candidate, view);
        if (!unlike || unlike->outcome != outcome) return std::nullopt;
        return unlike->step;
    };
    if (const auto last = endsSo(steps)) steps.resize(*last + 1);
    for (std::size_t run = steps.size() / 2; run > 0; run /= 2) {
        for (std::size_t i = 0; i + run <= steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i), fewer.begin() + static_cast<std::ptrdiff_t>(i + run));
            const std::optional<std::size_t> last = IsPossible(fewer) ? endsSo(fewer) : std::nullopt;
            if (last) {
                fewer.resize(*last + 1);
                steps = std::move(fewer);
            } else {
                ++i;
            }
        }
    }
    return steps;
}

// How many sequences of how many steps: as many as CI runs, or as the
// environment asks for a longer run.
unsigned Setting(const char* name, unsigned otherwise) {
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok && value > 0 ? value : otherwise;
}

class Differential : public testing::TestWithParam<unsigned> {};

TEST_P(Differential, SameTextCaretAndSelectionAfterEveryStep) {
    std::mt19937 random(GetParam());
    // Marks on blanks, and an overlay that no letter is composed with; the
    // monospaced face draws U+3099 from another font than its blanks (its
    // zero-width joiners come from a taller one, see above).
    const std::vector<const char*> marks{" \u0308", "\u3000\u0301", " \u0301\u0302", "\u0334"};
    const std::vector<const char*> marksOnBlanks{"\u0308", "\u0301", "\u0301\u0302"};
    std::vector<const char*> marksFromOtherFonts = marks;
    marksFromOtherFonts.insert(marksFromOtherFonts.end(), {" \u3099", "\u3000\u309a"});
    std::vector<const char*> allOnBlanks = marksOnBlanks;
    allOnBlanks.insert(allOnBlanks.end(), {"\u3099", "\u309a"});
    const View views[] = {{test::EditorFont(), {492, 320}, marks, marksOnBlanks},
                          {test::EditorFont(), {180, 140}, marks, marksOnBlanks},
                          {test::EditorFont(), {300, 90}, marks, marksOnBlanks},
                          {test::MonospacedFont(), test::kMonospacedSize, marksFromOtherFonts, allOnBlanks}};
    const View& view = views[GetParam() % std::size(views)];
    std::vector<Step> steps;
    SideBySideRun run(view);
    bool composing = false;
    for (unsigned i = 0, count = Setting("HEXQUILL_DIFFERENTIAL_STEPS", 300); i < count; ++i) {
        steps.push_back(RandomStep(random, run.pair().ours(), composing, view));
        composing = steps.back().kind == Kind::Preedit || (composing && !EndsComposition(steps.back().kind));
        const SideBySideRun::Outcome outcome = run.run(steps.back());
        if (outcome == SideBySideRun::Outcome::Same) continue;
        const std::vector<Step> shrunk = Shrink(steps, view, outcome);
        const std::optional<Unlike> unlike = FirstUnlike(shrunk, view);
        ASSERT_TRUE(unlike) << "these steps did not end alike when run again:\n" << Describe(steps);
        const std::string shown = "after these steps, in " + Describe(view) + ":\n" + Describe(shrunk) + "the editor has " +
                                  Describe(unlike->ours) + "\nQPlainTextEdit has " + Describe(unlike->qt) + "\n";
        // Qt's own faults end the sequence; they are shown, not counted.
        if (outcome == SideBySideRun::Outcome::QtInventedText) {
            std::cout << "QPlainTextEdit's undo gave a text the steps never had, after " << i << " steps the same; " << shown;
        } else if (outcome == SideBySideRun::Outcome::QtStepChangingNothing) {
            std::cout << "QPlainTextEdit's undo or redo took or held a step that changes nothing, after " << i
                      << " steps the same; " << shown;
        } else if (outcome == SideBySideRun::Outcome::QtRowInsideACharacter) {
            std::cout << "QPlainTextEdit moved the cursor in a row it starts inside a character, after " << i
                      << " steps the same; " << shown;
        } else {
            FAIL() << shown;
        }
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Differential, testing::Range(1u, 1u + Setting("HEXQUILL_DIFFERENTIAL_SEQUENCES", 32)));

}  // namespace
}  // namespace hexquill
