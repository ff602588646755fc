#include <gtest/gtest.h>

#include <random>

#include "editor/TextBuffer.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

std::vector<qsizetype> LineStartsOf(const QString& text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') starts.push_back(i + 1);
    }
    return starts;
}

// Random edits, each checked against the line starts found by walking the
// whole text: the index is patched, never rebuilt, so any slip shows.
TEST(TextBufferTest, LineIndexFollowsEveryEdit) {
    std::mt19937 random(11);
    const QString pieces[] = {QString(), QStringLiteral("\n"), QStringLiteral("41 42"), QStringLiteral("\n\n"),
                              QStringLiteral("0A\n0B"), QStringLiteral("文字\n")};
    TextBuffer buffer;
    QString expected;
    for (int step = 0; step < 2000; ++step) {
        const auto position = static_cast<qsizetype>(random() % (expected.size() + 1));
        const auto length = static_cast<qsizetype>(random() % (expected.size() - position + 1) % 7);
        const QString& with = pieces[random() % std::size(pieces)];
        buffer.replace(position, length, with);
        expected.replace(position, length, with);

        ASSERT_EQ(buffer.text(), expected) << "step " << step;
        const std::vector<qsizetype> starts = LineStartsOf(expected);
        ASSERT_EQ(buffer.lineCount(), static_cast<qsizetype>(starts.size())) << "step " << step;
        for (qsizetype line = 0; line < buffer.lineCount(); ++line) {
            ASSERT_EQ(buffer.lineStart(line), starts[static_cast<std::size_t>(line)]) << "step " << step;
            ASSERT_EQ(buffer.lineOf(buffer.lineEnd(line)), line) << "step " << step;
        }
    }
}

TEST(TextBufferTest, LineBreaksOfEveryKindBecomeNewlines) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("41\r\n42"), QStringLiteral("41\n42")},
        {QStringLiteral("41\r42\r"), QStringLiteral("41\n42\n")},
        {QStringLiteral("41\r\r\n42"), QStringLiteral("41\n\n42")},
        {QStringLiteral("41\u202842\u202943"), QStringLiteral("41\n42\n43")},
        {QStringLiteral("41\n42"), QStringLiteral("41\n42")},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.in), c.out);
}

}  // namespace
}  // namespace hexquill
