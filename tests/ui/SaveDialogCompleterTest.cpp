// The save dialog's name field completes names in a list of its own, a
// window beside the dialog. However the dialog is closed, the list goes
// with it: the dialog is kept for the next run, and Qt hides the list only
// when the field loses the focus, which a closed dialog's field never does.

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

enum class Close { kReturn, kClickOnSave, kEscape };

struct CompleterCase {
    const char* name;
    Close close;
    bool written;
};

void PrintTo(const CompleterCase& c, std::ostream* os) { *os << c.name; }

class SaveDialogCompleter : public MainWindowTest, public testing::WithParamInterface<CompleterCase> {};

QStringList VisibleWindows() {
    QStringList windows;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) windows.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    return windows;
}

TEST_P(SaveDialogCompleter, LeavesNothingOnScreen) {
    const CompleterCase& c = GetParam();
    std::filesystem::create_directory(dir_.path() / "out");
    test::WriteBytes(dir_.path() / "out" / "01-sp.dat", test::Bytes("old"));
    Type(QStringLiteral("41"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));

    bool listShown = false;
    ClickOutput({[&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->setDirectory(QString::fromStdString(dir_.path().string()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, QStringLiteral("out/01-sp"));
        QAbstractItemView* list = name->completer()->popup();
        listShown = QTest::qWaitFor([list] { return list->isVisible(); });
        // As the X server sends them: to the dialog's window, whence Qt
        // passes keys to the list that pops up over it.
        switch (c.close) {
        case Close::kReturn:
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
            break;
        case Close::kClickOnSave: {
            QPushButton* save = dialog->findChild<QPushButton*>();
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text().startsWith(QStringLiteral("保存"))) save = button;
            }
            const QPoint at = save->mapTo(dialog, save->rect().center());
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            if (dialog->isVisible()) QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            break;
        }
        case Close::kEscape:
            for (int presses = 0; dialog->isVisible() && presses < 3; ++presses) {
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            }
            break;
        }
    }});
    EXPECT_TRUE(listShown);
    // Whatever the X server has still to do with the windows.
    QTest::qWait(200);
    EXPECT_EQ(VisibleWindows(), QStringList{QStringLiteral("hexquill::MainWindow")});
    EXPECT_EQ(test::ReadBytes(dir_.path() / "out" / "01-sp.dat"), test::Bytes(c.written ? "Ald" : "old"));
}

INSTANTIATE_TEST_SUITE_P(Closes, SaveDialogCompleter,
                         testing::Values(CompleterCase{"ByReturn", Close::kReturn, true},
                                         CompleterCase{"ByAClickOnSave", Close::kClickOnSave, true},
                                         CompleterCase{"ByEscape", Close::kEscape, false}),
                         [](const testing::TestParamInfo<CompleterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
