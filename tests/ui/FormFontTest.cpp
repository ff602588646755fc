// The forms' face on Linux: full-width digits and letters drawn wide enough
// to tell from the ASCII ones that count, everything else as IPAPGothic,
// the face that stands in for "ＭＳ Ｐゴシック", draws it.

#include <QFontDatabase>
#include <QFontMetricsF>

#include "tests/ui/MainWindowFixture.h"
#include "ui/VersionDialog.h"

namespace hexquill {
namespace {

#ifndef Q_OS_WIN

constexpr char16_t kFullWidthOffset = 0xFEE0;
const QString kHexDigits = QStringLiteral("0123456789ABCDEFabcdef");
QFont IpaPGothic() { return QFont(QStringLiteral("IPAPGothic"), 9); }

class FormFontTest : public MainWindowTest {
protected:
    // How far `count` copies of `character` in a row reach in the editor.
    int EditorWidthOf(QChar character, int count = 10) {
        Type(QString(count, character));
        return Editor()->characterRect(count).left() - Editor()->characterRect(0).left();
    }
};

TEST_F(FormFontTest, FullWidthDigitsAreHalfAgainAsWideAsAsciiOnesInTheEditor) {
    for (const QChar digit : kHexDigits) {
        const QChar fullWidth(digit.unicode() + kFullWidthOffset);
        const int ascii = EditorWidthOf(digit);
        EXPECT_GE(EditorWidthOf(fullWidth), 1.5 * ascii) << QString(fullWidth).toStdString() << " beside " << ascii;
    }
}

// The window's font is its tool bar's; the version dialog names
// "ＭＳ Ｐゴシック" itself. (The save dialog and the message boxes, windows
// of their own, take the application's font, which draws the forms wide.)
TEST_F(FormFontTest, FullWidthDigitsAreHalfAgainAsWideAsAsciiOnesInTheForms) {
    VersionDialog versionDialog(&window_);
    for (const QFont& font : {window_.font(), versionDialog.font()}) {
        const QFontMetricsF metrics(font);
        for (const QChar digit : kHexDigits) {
            const QChar fullWidth(digit.unicode() + kFullWidthOffset);
            EXPECT_GE(metrics.horizontalAdvance(fullWidth), 1.5 * metrics.horizontalAdvance(digit))
                << QString(fullWidth).toStdString() << " in " << font.families().join(u',').toStdString();
        }
    }
}

// Rows, the room kept at a row's end, ASCII, kana, kanji and punctuation:
// as in IPAPGothic alone, side by side with an editor in that face.
TEST_F(FormFontTest, EverythingElseLooksAsInIpaPGothic) {
    const QString text = QStringLiteral("41 Aa Wm あいう アイウ 漢字出力 、。ー「」（）・ ４１\n0x41 ｱｲ ①～ Ωπ é\nBin出力");
    PlainTextEditor reference;
    reference.setFont(IpaPGothic());
    reference.resize(Editor()->size());
    reference.show();
    Type(text);
    reference.setPlainText(text);
    for (qsizetype position = 0; position < text.size(); ++position) {
        if (text[position].unicode() >= 0xFF10 && text[position].unicode() <= 0xFF5A) continue;
        const QRect shown = Editor()->characterRect(position);
        const QRect expected = reference.characterRect(position);
        // Full-width forms before it on its row move it to the right.
        EXPECT_EQ(shown.width(), expected.width()) << position;
        EXPECT_EQ(shown.top(), expected.top()) << position;
        EXPECT_EQ(shown.height(), expected.height()) << position;
    }

    const QFontMetricsF ours(window_.font());
    const QFontMetricsF ipa(IpaPGothic());
    EXPECT_EQ(ours.ascent(), ipa.ascent());
    EXPECT_EQ(ours.descent(), ipa.descent());
    EXPECT_EQ(ours.leading(), ipa.leading());
    EXPECT_EQ(ours.minLeftBearing(), ipa.minLeftBearing());
    EXPECT_EQ(ours.minRightBearing(), ipa.minRightBearing());
    EXPECT_EQ(ours.averageCharWidth(), ipa.averageCharWidth());
    EXPECT_EQ(ours.xHeight(), ipa.xHeight());
    EXPECT_EQ(ours.underlinePos(), ipa.underlinePos());
    EXPECT_EQ(ours.lineWidth(), ipa.lineWidth());
}

#endif

}  // namespace
}  // namespace hexquill
