// On X11 what is selected is offered as the PRIMARY selection, whichever
// way it was selected, and a middle click pastes it, as in QPlainTextEdit.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/PlainTextEditor.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

class PrimarySelection : public testing::Test {
public:
    PrimarySelection() {
        test::Show(editor_, {300, 120}, QStringLiteral("41 42 43"));
        editor_.activateWindow();
        editor_.setFocus();
    }

    static QString Primary() { return QApplication::clipboard()->text(QClipboard::Selection); }
    QPoint Inside(qsizetype position) const {
        const QRect box = editor_.characterRect(position);
        return {box.left() + box.width() / 4, box.center().y()};
    }

    PlainTextEditor editor_;
};

TEST_F(PrimarySelection, EveryWayOfSelectingOffersIt) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());

    QTest::keyClick(&editor_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&editor_, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Primary(), QStringLiteral("41"));

    QTest::keyClick(&editor_, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Primary(), QStringLiteral("41 42 43"));

    QTest::mouseDClick(editor_.viewport(), Qt::LeftButton, Qt::NoModifier, Inside(6));
    EXPECT_EQ(Primary(), QStringLiteral("43"));

    QTest::mousePress(editor_.viewport(), Qt::LeftButton, Qt::NoModifier, Inside(0));
    QTest::mouseMove(editor_.viewport(), Inside(4));
    QTest::mouseRelease(editor_.viewport(), Qt::LeftButton, Qt::NoModifier, Inside(4));
    EXPECT_EQ(Primary(), QStringLiteral("41 4"));
}

TEST_F(PrimarySelection, MiddleClickPastesIt) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
    QApplication::clipboard()->setText(QStringLiteral("FF "), QClipboard::Selection);
    QTest::mouseClick(editor_.viewport(), Qt::MiddleButton, Qt::NoModifier, Inside(3));
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("41 FF 42 43"));
}

}  // namespace
}  // namespace hexquill
