// What another program holds on an X selection is pasted as Qt's clipboard
// reads it, with its line breaks as the editor keeps them: through each
// plain text target, small and large (in increments), by Ctrl+V and, from
// PRIMARY, by a middle click. The editor reads it itself; Qt's clipboard in
// the same process is the reference.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/PlainTextEditor.h"
#include "editor/text/TextBuffer.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/XclipOwner.h"

namespace hexquill {
namespace {

// Where two texts part, or "" when they are the same: large texts are not
// printed whole.
std::string Difference(const QString& actual, const QString& expected) {
    if (actual == expected) return "";
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) + ", from " +
           std::to_string(at) + ": \"" + actual.mid(at, 16).toStdString() + "\" where \"" +
           expected.mid(at, 16).toStdString() + "\"";
}

constexpr char kMixedUtf8Bytes[] =
    "\xEF\xBB\xBF"
    "41 42\r\n43\n44\r45\xE2\x80\xA8"
    "46\xE2\x80\xA9\xE6\x96\x87\xEF\xBB\xBF \xC3( \xED\xA0\x80 \xF0\x9F\x98\x80\r\n\0";
const QByteArray kMixedUtf8(kMixedUtf8Bytes, sizeof kMixedUtf8Bytes - 1);
constexpr char kLatin1Bytes[] = "41\r\n\xE9\xFF\r42\0";
const QByteArray kLatin1(kLatin1Bytes, sizeof kLatin1Bytes - 1);

QByteArray Repeated(const QByteArray& unit, qsizetype bytes) {
    QByteArray repeated;
    while (repeated.size() < bytes) repeated += unit;
    return repeated;
}

struct HeldText {
    const char* name;
    QByteArray bytes;
    const char* target;
};

void PrintTo(const HeldText& held, std::ostream* os) { *os << held.name; }

class ForeignClipboard : public testing::TestWithParam<HeldText> {
public:
    ForeignClipboard() {
        test::Show(editor_, {300, 120});
        editor_.activateWindow();
        editor_.setFocus();
    }

    PlainTextEditor editor_;
};

TEST_P(ForeignClipboard, PasteReadsAsQtsClipboard) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    const HeldText& held = GetParam();
    const test::XclipOwner owner(held.bytes.toStdString(), held.target);
    ASSERT_TRUE(owner.held());
    const QString expected = NormalizeLineBreaks(QApplication::clipboard()->text());
    ASSERT_FALSE(expected.isEmpty());
    QTest::keyClick(&editor_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Difference(editor_.toPlainText(), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ForeignClipboard,
    testing::Values(HeldText{"Utf8String", kMixedUtf8, "UTF8_STRING"},
                    HeldText{"Utf8PlainText", kMixedUtf8, "text/plain;charset=utf-8"},
                    HeldText{"PlainText", kMixedUtf8, "text/plain"},
                    HeldText{"String", kLatin1, "STRING"},
                    HeldText{"Text", kLatin1, "TEXT"},
                    // More than a request holds: xclip sends it in increments.
                    HeldText{"LargeUtf8String", Repeated(kMixedUtf8.chopped(1), 20 << 20), "UTF8_STRING"}),
    [](const testing::TestParamInfo<HeldText>& info) { return std::string(info.param.name); });

TEST(ForeignPrimarySelection, MiddleClickPastesIt) {
    PlainTextEditor editor;
    test::Show(editor, {300, 120}, QStringLiteral("41 42"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const test::XclipOwner owner(kMixedUtf8.toStdString(), "UTF8_STRING", "primary");
    ASSERT_TRUE(owner.held());
    const QString expected = NormalizeLineBreaks(QApplication::clipboard()->text(QClipboard::Selection));
    const QRect box = editor.characterRect(2);
    QTest::mouseClick(editor.viewport(), Qt::MiddleButton, Qt::NoModifier, {box.left() + 1, box.center().y()});
    EXPECT_EQ(Difference(editor.toPlainText(), QStringLiteral("41") + expected + QStringLiteral(" 42")), "");
}

}  // namespace
}  // namespace hexquill
