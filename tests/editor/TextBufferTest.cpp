#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editor/text/TextBuffer.h"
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

QString Joined(const std::vector<QStringView>& pieces) {
    QString text;
    for (const QStringView piece : pieces) text += piece;
    return text;
}

// Random edits, each checked against the whole text and the line starts
// found by walking it: the pieces and the index are patched, never rebuilt,
// so any slip shows. Some insertions are long enough to be kept as pieces of
// their own, so that edits split them, cut into them and join what is left.
TEST(TextBufferTest, TextAndLineIndexFollowEveryEdit) {
    std::mt19937 random(11);
    QString longLines;
    for (int i = 0; i < 3000; ++i) longLines += QStringLiteral("0A 0B\n");
    const QString insertions[] = {QString(), QStringLiteral("\n"), QStringLiteral("41 42"), QStringLiteral("\n\n"),
                                  QStringLiteral("0A\n0B"), QStringLiteral("文字\n"), QString(20000, u'F'), longLines};
    TextBuffer buffer;
    QString expected;
    for (int step = 0; step < 3000; ++step) {
        const auto position = static_cast<qsizetype>(random() % (expected.size() + 1));
        const qsizetype reach = random() % 4 == 0 ? 80000 : 7;
        const auto length = static_cast<qsizetype>(random() % (expected.size() - position + 1) % reach);
        const QString& with = insertions[random() % std::size(insertions)];
        const bool linesChanged = expected.mid(position, length).contains(u'\n') || with.contains(u'\n');
        ASSERT_EQ(buffer.replace(position, length, with), linesChanged) << "step " << step;
        expected.replace(position, length, with);

        ASSERT_EQ(buffer.size(), expected.size()) << "step " << step;
        const std::vector<QStringView> pieces = buffer.pieces();
        ASSERT_EQ(Joined(pieces), expected) << "step " << step;
        ASSERT_TRUE(std::none_of(pieces.begin(), pieces.end(), [](QStringView p) { return p.isEmpty(); }));
        if (!expected.isEmpty()) {
            const auto at = static_cast<qsizetype>(random() % expected.size());
            ASSERT_EQ(buffer.at(at), expected[at]) << "step " << step;
            const auto span = static_cast<qsizetype>(random() % 30000);
            ASSERT_EQ(buffer.mid(at, span), expected.mid(at, span)) << "step " << step;
        }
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
