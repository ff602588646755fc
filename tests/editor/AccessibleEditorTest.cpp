// A screen reader's calls come from any program on the accessibility bus,
// with any integers: each is clamped to the text, ranges are ordered as
// Qt's own text interfaces order them, and nothing outside the text is
// ever read or changed.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QElapsedTimer>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>

#include "editor/PlainTextEditor.h"
#include "tests/editor/SideBySide.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

using namespace Qt::StringLiterals;

const QString kText = QStringLiteral("41 42\n43");  // 8 characters
constexpr int kLength = 8;

class AccessibleEditorTest : public testing::Test {
public:
    AccessibleEditorTest() {
        test::Show(editor_, {300, 120}, kText);
        accessible_ = QAccessible::queryAccessibleInterface(&editor_);
    }

    QAccessibleTextInterface* text() const { return accessible_->textInterface(); }
    QAccessibleEditableTextInterface* editable() const { return accessible_->editableTextInterface(); }

    PlainTextEditor editor_;
    QAccessibleInterface* accessible_ = nullptr;
};

// A call and what it answers, written out: "text [start,end)" and the like.
struct ExtremeCall {
    const char* name;
    std::function<QString(AccessibleEditorTest&)> call;
    QString answer;
    QString textAfter = kText;
};

void PrintTo(const ExtremeCall& c, std::ostream* os) { *os << c.name; }

class ExtremeCalls : public AccessibleEditorTest, public testing::WithParamInterface<ExtremeCall> {};

TEST_P(ExtremeCalls, AreClampedToTheText) {
    EXPECT_EQ(GetParam().call(*this), GetParam().answer);
    EXPECT_EQ(editor_.toPlainText(), GetParam().textAfter);
    const auto [from, to] = editor_.selection();
    EXPECT_GE(from, 0);
    EXPECT_LE(to, editor_.toPlainText().size());
}

QString Range(const QString& text, int start, int end) {
    return QStringLiteral("%1 [%2,%3)").arg(text).arg(start).arg(end);
}

QString At(AccessibleEditorTest& t, int offset, QAccessible::TextBoundaryType type) {
    int start = -1;
    int end = -1;
    const QString text = t.text()->textAtOffset(offset, type, &start, &end);
    return Range(text, start, end);
}

QString Before(AccessibleEditorTest& t, int offset, QAccessible::TextBoundaryType type) {
    int start = -1;
    int end = -1;
    const QString text = t.text()->textBeforeOffset(offset, type, &start, &end);
    return Range(text, start, end);
}

QString After(AccessibleEditorTest& t, int offset, QAccessible::TextBoundaryType type) {
    int start = -1;
    int end = -1;
    const QString text = t.text()->textAfterOffset(offset, type, &start, &end);
    return Range(text, start, end);
}

// The attribute run at `offset`, without the attributes.
QString Run(QAccessibleTextInterface* text, int offset) {
    int start = -1;
    int end = -1;
    text->attributes(offset, &start, &end);
    return QStringLiteral("[%1,%2)").arg(start).arg(end);
}

QString Selection(AccessibleEditorTest& t) {
    int start = -1;
    int end = -1;
    t.text()->selection(0, &start, &end);
    return QStringLiteral("%1 selected [%2,%3), caret %4")
        .arg(t.text()->selectionCount())
        .arg(start)
        .arg(end)
        .arg(t.text()->cursorPosition());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeCalls,
    testing::Values(
        ExtremeCall{"TextFromMinToMax", [](auto& t) { return t.text()->text(INT_MIN, INT_MAX); }, kText},
        ExtremeCall{"TextInvertedFromPastTheEnd", [](auto& t) { return t.text()->text(10, -INT_MAX); }, kText},
        ExtremeCall{"TextInverted", [](auto& t) { return t.text()->text(5, 3); }, QStringLiteral("42")},
        ExtremeCall{"TextBeforeTheStart", [](auto& t) { return t.text()->text(-1, 0); }, QString()},
        ExtremeCall{"TextAfterTheEnd", [](auto& t) { return t.text()->text(kLength, kLength + 1); }, QString()},
        ExtremeCall{"CharacterAtMax", [](auto& t) { return At(t, INT_MAX, QAccessible::CharBoundary); },
                    Range(QString(), 8, 8)},
        ExtremeCall{"WordAtMin", [](auto& t) { return At(t, INT_MIN, QAccessible::WordBoundary); },
                    Range(QStringLiteral("41"), 0, 2)},
        ExtremeCall{"LineAtTheEnd", [](auto& t) { return At(t, kLength, QAccessible::LineBoundary); },
                    Range(QStringLiteral("43"), 6, 8)},
        ExtremeCall{"ParagraphAtMinusOne", [](auto& t) { return At(t, -1, QAccessible::ParagraphBoundary); },
                    Range(QStringLiteral("41 42"), 0, 5)},
        ExtremeCall{"WholeTextAtMax", [](auto& t) { return At(t, INT_MAX, QAccessible::NoBoundary); },
                    Range(kText, 0, 8)},
        ExtremeCall{"CharacterBeforeMin", [](auto& t) { return Before(t, INT_MIN, QAccessible::CharBoundary); },
                    Range(QStringLiteral("4"), 0, 1)},
        ExtremeCall{"WordBeforeMax", [](auto& t) { return Before(t, INT_MAX, QAccessible::WordBoundary); },
                    Range(QStringLiteral("42"), 3, 5)},
        ExtremeCall{"LineAfterMax", [](auto& t) { return After(t, INT_MAX, QAccessible::LineBoundary); },
                    Range(QStringLiteral("43"), 6, 8)},
        // As in Qt: what follows a line's last sentence is looked for from
        // the line's end, which belongs to that line.
        ExtremeCall{"SentenceAfterMin", [](auto& t) { return After(t, INT_MIN, QAccessible::SentenceBoundary); },
                    Range(QStringLiteral("41 42"), 0, 5)},
        ExtremeCall{"AttributesAtMin", [](auto& t) { return Run(t.text(), INT_MIN); }, QStringLiteral("[0,5)")},
        // The end of the text stands for its last character.
        ExtremeCall{"AttributesAtMax", [](auto& t) { return Run(t.text(), INT_MAX); }, QStringLiteral("[6,8)")},
        ExtremeCall{"AttributesInAnEmptyText",
                    [](auto& t) {
                        t.editor_.clear();
                        int start = -1;
                        int end = -1;
                        const QString attributes = t.text()->attributes(1, &start, &end);
                        return QStringLiteral("[%1,%2) \"%3\"").arg(start).arg(end).arg(attributes);
                    },
                    QStringLiteral("[0,0) \"\""), QString()},
        // As in QPlainTextEdit: no character, no rectangle.
        ExtremeCall{"CharacterRectsOutsideTheText",
                    [](auto& t) {
                        QStringList empty;
                        for (const int offset : {INT_MIN, -1, 0, kLength - 1, kLength, INT_MAX}) {
                            empty << QString::number(t.text()->characterRect(offset).isEmpty());
                        }
                        return empty.join(u' ');
                    },
                    QStringLiteral("1 1 0 0 1 1")},
        ExtremeCall{"OffsetAtAFarPoint",
                    [](auto& t) { return QString::number(t.text()->offsetAtPoint(QPoint(INT_MAX, INT_MIN))); },
                    QStringLiteral("-1")},
        ExtremeCall{"ScrollToAnInvertedExtremeRange",
                    [](auto& t) {
                        t.text()->scrollToSubstring(INT_MAX, INT_MIN);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 0")},
        ExtremeCall{"SetSelectionFromMaxToMin",
                    [](auto& t) {
                        t.text()->setSelection(0, INT_MAX, INT_MIN);
                        return Selection(t);
                    },
                    QStringLiteral("1 selected [0,8), caret 0")},
        ExtremeCall{"SetSelectionOfAnotherIndex",
                    [](auto& t) {
                        t.text()->setSelection(INT_MAX, 1, 2);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 0")},
        ExtremeCall{"AddSelectionPastTheEnd",
                    [](auto& t) {
                        t.text()->addSelection(kLength - 1, kLength + 1);
                        return Selection(t);
                    },
                    QStringLiteral("1 selected [7,8), caret 8")},
        ExtremeCall{"RemoveSelectionOfMinIndex",
                    [](auto& t) {
                        t.text()->setSelection(0, 0, 2);
                        t.text()->removeSelection(INT_MIN);
                        return Selection(t);
                    },
                    QStringLiteral("1 selected [0,2), caret 2")},
        ExtremeCall{"SelectionOfMaxIndex",
                    [](auto& t) {
                        t.text()->setSelection(0, 0, 2);
                        int start = -1;
                        int end = -1;
                        t.text()->selection(INT_MAX, &start, &end);
                        return QStringLiteral("[%1,%2)").arg(start).arg(end);
                    },
                    QStringLiteral("[0,0)")},
        ExtremeCall{"CaretToMin",
                    [](auto& t) {
                        t.text()->setCursorPosition(INT_MIN);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 0")},
        ExtremeCall{"CaretToMax",
                    [](auto& t) {
                        t.text()->setCursorPosition(INT_MAX);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 8")},
        ExtremeCall{"DeleteFromMinToMax",
                    [](auto& t) {
                        t.editable()->deleteText(INT_MIN, INT_MAX);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 0"), QString()},
        ExtremeCall{"DeleteInverted",
                    [](auto& t) {
                        t.editable()->deleteText(5, 3);
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 3"), QStringLiteral("41 \n43")},
        ExtremeCall{"InsertAtMax",
                    [](auto& t) {
                        t.editable()->insertText(INT_MAX, QStringLiteral(" 44"));
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 11"), kText + QStringLiteral(" 44")},
        ExtremeCall{"InsertAtMin",
                    [](auto& t) {
                        t.editable()->insertText(INT_MIN, QStringLiteral("40 "));
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 3"), QStringLiteral("40 ") + kText},
        // Qt's bridge pads the text to the length the client names.
        ExtremeCall{"InsertPaddedByTheBridge",
                    [](auto& t) {
                        t.editable()->insertText(kLength, QStringLiteral(" 44") + QString(1 << 24, QChar(u'\0')));
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 11"), kText + QStringLiteral(" 44")},
        ExtremeCall{"ReplaceFromPastTheEndToMinusOne",
                    [](auto& t) {
                        t.editable()->replaceText(kLength + 1, -1, QStringLiteral("FF"));
                        return Selection(t);
                    },
                    QStringLiteral("0 selected [0,0), caret 2"), QStringLiteral("FF")}),
    [](const testing::TestParamInfo<ExtremeCall>& info) { return std::string(info.param.name); });

// Qt's bridge answers GetRangeExtents by asking for every offset of the
// range a client names: three million outside the text take no longer than
// in QPlainTextEdit (40 ms here; 5 s is a deadline, not a measure).
TEST_F(AccessibleEditorTest, RangesFarOutsideTheTextAnswerAtOnce) {
    QElapsedTimer timer;
    timer.start();
    QRect extents;
    for (int offset = -3'000'000; offset < 0; ++offset) extents |= text()->characterRect(offset);
    for (int offset = kLength; offset < kLength + 3'000'000; ++offset) extents |= text()->characterRect(offset);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(extents.isEmpty());
}

TEST_F(AccessibleEditorTest, ScrollToSubstringScrollsAndLeavesTheSelection) {
    editor_.setPlainText(QStringLiteral("00 11 22 33\n").repeated(200));
    editor_.setSelection(1, 2);
    const int far = 150 * 12 + 3;
    ASSERT_TRUE(editor_.characterRect(far).isEmpty());
    text()->scrollToSubstring(far, far + 2);
    EXPECT_FALSE(editor_.characterRect(far).isEmpty());
    EXPECT_FALSE(editor_.characterRect(far + 2).isEmpty());
    EXPECT_EQ(editor_.selection(), (std::pair<qsizetype, qsizetype>(1, 2)));
}

// Any mix of calls with extreme and ordinary integers, from a fixed seed:
// in the sanitizer build an overflow anywhere stops the run. The text may
// change only through the editing calls, and every answer lies within it.
TEST_F(AccessibleEditorTest, RandomCallsStayWithinTheText) {
    std::mt19937 random(20261215);
    const auto integer = [&] {
        static const int kExtremes[] = {INT_MIN, INT_MIN + 1, -2, -1, 0, 1, 7, 8, 9, INT_MAX - 1, INT_MAX};
        return random() % 3 == 0 ? static_cast<int>(random() % 20) - 5 : kExtremes[random() % std::size(kExtremes)];
    };
    static const QAccessible::TextBoundaryType kBoundaries[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    for (int i = 0; i < 3000; ++i) {
        const QString before = editor_.toPlainText();
        int start = -1;
        int end = -1;
        QString answer;
        bool edits = false;
        switch (random() % 14) {
            case 0: answer = text()->text(integer(), integer()); break;
            case 1: answer = text()->textAtOffset(integer(), kBoundaries[random() % 6], &start, &end); break;
            case 2: answer = text()->textBeforeOffset(integer(), kBoundaries[random() % 6], &start, &end); break;
            case 3: answer = text()->textAfterOffset(integer(), kBoundaries[random() % 6], &start, &end); break;
            case 4: text()->characterRect(integer()); break;
            case 5: text()->offsetAtPoint(QPoint(integer(), integer())); break;
            case 6: text()->scrollToSubstring(integer(), integer()); break;
            case 7: text()->attributes(integer(), &start, &end); break;
            case 8: text()->setSelection(integer(), integer(), integer()); break;
            case 9: text()->setCursorPosition(integer()); break;
            case 10: text()->selection(integer(), &start, &end); break;
            case 11: text()->removeSelection(integer()); break;
            case 12:
                editable()->replaceText(integer(), integer(), random() % 2 ? QStringLiteral("0A") : QString());
                edits = true;
                break;
            default:
                editable()->insertText(integer(), QStringLiteral("B"));
                edits = true;
                break;
        }
        const QString after = editor_.toPlainText();
        if (!edits) {
            ASSERT_EQ(after, before) << "call " << i;
        }
        // Editing calls keep within bounds; the text stays short.
        if (after.size() > 64) editor_.setPlainText(kText);
        ASSERT_TRUE(before.contains(answer)) << "call " << i;
        if (start != -1 || end != -1) {
            ASSERT_LE(0, start) << "call " << i;
            ASSERT_LE(start, end) << "call " << i;
            ASSERT_LE(end, before.size()) << "call " << i;
        }
        ASSERT_LE(text()->cursorPosition(), text()->characterCount());
    }
}

// Side by side with QPlainTextEdit in the same font and size, with the text
// pasted in: the attribute runs at every offset, and what Orca reads of a
// line through them.

QAccessibleTextInterface* TextOf(QWidget* editor) { return QAccessible::queryAccessibleInterface(editor)->textInterface(); }

// Each offset's run and attributes, one a line.
QString AllRuns(QAccessibleTextInterface* text) {
    QStringList runs;
    for (int offset = 0; offset <= text->characterCount(); ++offset) {
        int start = -1;
        int end = -1;
        const QString attributes = text->attributes(offset, &start, &end);
        runs << QStringLiteral("%1: [%2,%3) %4").arg(offset).arg(start).arg(end).arg(attributes);
    }
    return runs.join(u'\n');
}

const QString kOrcaLines = QStringLiteral("AA BB\nCC DD\nE\n5\nアイウ");

struct RunsCase {
    const char* name;
    QString text;
    std::function<void(QFont&)> style = [](QFont&) {};
};

void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class AttributeRuns : public testing::TestWithParam<RunsCase> {};

TEST_P(AttributeRuns, AreQPlainTextEditsAtEveryOffset) {
    test::Pair pair({300, 120});
    QFont font = test::EditorFont();
    GetParam().style(font);
    pair.ourEditor().setFont(font);
    pair.qtEditor().setFont(font);
    pair.run({test::Kind::Paste, GetParam().text});
    const QString qt = AllRuns(TextOf(&pair.qtEditor()));
    EXPECT_EQ(AllRuns(TextOf(&pair.ourEditor())).toStdString(), qt.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeRuns,
    testing::Values(
        RunsCase{"LinesOfOneAndMoreCharacters", kOrcaLines},
        RunsCase{"EmptyLinesAndALineBreakAtTheEnd", QStringLiteral("\n\nAB\n\n")},
        // A line's direction is that of its first strong character: digits
        // have none.
        RunsCase{"RightToLeftLines", QStringLiteral("שלום 41\n41 שלום\nAB שלום")},
        RunsCase{"BoldItalicUnderlined", kOrcaLines,
                 [](QFont& font) {
                     font.setPointSize(12);
                     font.setBold(true);
                     font.setItalic(true);
                     font.setUnderline(true);
                 }},
        RunsCase{"FamilyWithTheAttributesSeparators", kOrcaLines,
                 [](QFont& font) { font.setFamilies({QStringLiteral("Odd\\Name: a,b=c; \"d\"")}); }}),
    [](const testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

// QPlainTextEdit says a font sized in pixels is -1 points; the editor
// leaves the size out and says the rest as QPlainTextEdit does.
TEST(AttributeRunsInPixels, LeaveTheSizeOut) {
    test::Pair pair({300, 120});
    QFont font = test::EditorFont();
    font.setPixelSize(12);
    pair.ourEditor().setFont(font);
    pair.qtEditor().setFont(font);
    pair.run({test::Kind::Paste, kOrcaLines});
    const QString qt = AllRuns(TextOf(&pair.qtEditor()));
    ASSERT_TRUE(qt.contains(QStringLiteral("font-size:-1pt;")));
    EXPECT_EQ(AllRuns(TextOf(&pair.ourEditor())).toStdString(),
              QString(qt).remove(QStringLiteral("font-size:-1pt;")).toStdString());
}

// What Orca 43 speaks of the line at `offset`: the row that textAtOffset
// gives, cut to the stretch of one language that its attribute runs make.
// Orca walks the runs from the row's start, each from where it asked and at
// least a character on, and joins runs of one language; neither editor
// tells of a language, so the stretch goes from the first run's start to
// the last one's end.
QString SpokenLine(QAccessibleTextInterface* text, int offset) {
    int rowStart = -1;
    int rowEnd = -1;
    text->textAtOffset(offset, QAccessible::LineBoundary, &rowStart, &rowEnd);
    std::optional<std::pair<int, int>> stretch;
    for (int at = rowStart; at < rowEnd;) {
        int start = -1;
        int end = -1;
        text->attributes(at, &start, &end);
        if (!stretch) stretch = {std::max(start, at), end};
        stretch->second = end;
        at = std::max(end, at + 1);
    }
    if (!stretch) return QString();
    const int from = std::max(stretch->first, rowStart);
    const int to = std::min(stretch->second, rowEnd);
    return from < to ? text->text(from, to) : QString();
}

QStringList SpokenLines(QAccessibleTextInterface* text, const std::vector<int>& offsets) {
    QStringList lines;
    for (const int offset : offsets) lines << QStringLiteral("%1: \"%2\"").arg(offset).arg(SpokenLine(text, offset));
    return lines;
}

std::vector<int> EveryOffset(QAccessibleTextInterface* text) {
    std::vector<int> offsets(static_cast<size_t>(text->characterCount()) + 1);
    std::iota(offsets.begin(), offsets.end(), 0);
    return offsets;
}

// Whole lines, one character lines included, as Orca reads them after
// Ctrl+Home and Down, at every offset of each line, its end too.
TEST(SpokenLines, AreWholeAsInQPlainTextEdit) {
    test::Pair pair({300, 120});
    pair.run({test::Kind::Paste, kOrcaLines});
    QAccessibleTextInterface* ours = TextOf(&pair.ourEditor());
    QAccessibleTextInterface* qt = TextOf(&pair.qtEditor());
    EXPECT_EQ(SpokenLines(ours, {0, 6, 12, 14, 16}),
              (QStringList{u"0: \"AA BB\""_s, u"6: \"CC DD\""_s, u"12: \"E\""_s, u"14: \"5\""_s, u"16: \"アイウ\""_s}));
    EXPECT_EQ(SpokenLines(ours, EveryOffset(ours)), SpokenLines(qt, EveryOffset(qt)));
}

// A line wrapped into rows is read a row at a time, each row whole.
TEST(SpokenLines, AreWholeRowsOfAWrappedLine) {
    const QString words = QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF ").repeated(3);
    test::Pair pair({300, 120});
    pair.run({test::Kind::Paste, words + u'\n' + QStringLiteral("0123456789ABCDEF").repeated(6)});
    QAccessibleTextInterface* ours = TextOf(&pair.ourEditor());
    QAccessibleTextInterface* qt = TextOf(&pair.qtEditor());
    ASSERT_LT(SpokenLine(qt, 0).size(), words.size() / 2) << "the line is wrapped";
    EXPECT_EQ(SpokenLines(ours, EveryOffset(ours)), SpokenLines(qt, EveryOffset(qt)));
}

}  // namespace
}  // namespace hexquill
