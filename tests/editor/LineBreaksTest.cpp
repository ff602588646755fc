// The line breaks found eight characters at a time, against a plain walk
// of the text: in texts of every length around the eight, with breaks at
// either end of an eight, and in a long text with more breaks in a row
// than the count of one of the eight places holds before it is summed.

#include "editor/text/LineBreaks.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace hexquill {
namespace {

std::vector<qsizetype> BreaksOf(const QString& text) {
    std::vector<qsizetype> breaks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') breaks.push_back(i);
    }
    return breaks;
}

void ExpectBreaksFound(const QString& text) {
    const std::vector<qsizetype> expected = BreaksOf(text);
    ASSERT_EQ(CountLineBreaks(text), static_cast<qsizetype>(expected.size())) << text.size() << " characters";
    LineBreakFinder finder(text);
    for (const qsizetype at : expected) ASSERT_EQ(finder.next(), at) << text.size() << " characters";
}

TEST(LineBreaks, AreFoundInTextsOfEveryLength) {
    // '\n' beside characters that share its low byte or are all ones.
    const QString units[] = {QStringLiteral("\n"), QStringLiteral("a\n"), QStringLiteral("\u010A\n\uFFFF"),
                             QStringLiteral("0123456\n"), QStringLiteral("01234567\n"), QStringLiteral("\n\n\u0A0A")};
    for (const QString& unit : units) {
        for (qsizetype length = 0; length <= 40; ++length) {
            QString text;
            while (text.size() < length) text += unit;
            text.truncate(length);
            ExpectBreaksFound(text);
            ExpectBreaksFound(QStringLiteral("x") + text);
        }
    }
}

TEST(LineBreaks, AreCountedInLongTexts) {
    QString text = QStringLiteral("41 42\n").repeated(300000);
    text += QString(600000, u'\n');
    ExpectBreaksFound(text);
}

}  // namespace
}  // namespace hexquill
