#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/PlainTextEditor.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/OpenFileCheck.h"
#include "tests/support/TempDir.h"
#include "tests/ui/ModalDriver.h"
#include "ui/MainWindow.h"

namespace hexquill {

// Answers the save dialog with `path`, as typing it and pressing Enter does.
// The dialog leaves a name box that has the focus as it is, so the focus
// goes first.
inline test::ModalAction SaveAs(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (QWidget* focus = dialog->focusWidget()) focus->clearFocus();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    };
}

inline test::ModalAction Cancel() {
    return [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
}

inline test::ModalAction ExpectMessage(const QString& text) {
    return [text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Hexquill"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
        // The window's own, so that window managers keep it above the window.
        EXPECT_TRUE(box->parentWidget() && box->parentWidget()->inherits("hexquill::MainWindow"));
        box->button(QMessageBox::Ok)->click();
    };
}

// Runs `body` in a forked child, as test::RunInChildProcess does, where it
// may draw windows. The child has only the thread that forked, so Qt's
// thread pool, which draws large fills in parallel, must have no threads
// left to hand work to.
inline int RunWindowsInChildProcess(const std::function<int()>& body) {
    QThreadPool::globalInstance()->waitForDone();
    return test::RunInChildProcess(body);
}

// The main window, shown, with a scratch folder. Whatever a test does, no
// file in the folder may be left open.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() { window_.show(); }
    void TearDown() override { EXPECT_EQ(openFiles_.leftOpen(), ""); }

    template <typename T>
    T* Find(const char* name) {
        return window_.findChild<T*>(QString::fromLatin1(name));
    }
    PlainTextEditor* Editor() { return Find<PlainTextEditor>("editor"); }
    void Type(const QString& text) { Editor()->setPlainText(text); }
    std::vector<QString> ClickOutput(std::vector<test::ModalAction> actions) {
        return test::RunWithModals([this] { Find<QToolButton>("outputButton")->click(); }, std::move(actions));
    }
    // As Qt names files, with '/' between folders on Windows too.
    QString PathOf(const char* name) const {
        return QDir::fromNativeSeparators(QString::fromStdString(dir_.file(name)));
    }

    test::TempDir dir_;
    test::OpenFileCheck openFiles_{dir_.path()};
    MainWindow window_;
};

}  // namespace hexquill
