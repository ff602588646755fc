#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include "ui/Editor/PlainTextEditor.h"
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/ui/ModalDriver.h"
#include "ui/Main/Main.h"
#include "ui/Version/Version.h"

namespace hexquill {

// Types `name` into the save dialog's file name box and presses Enter, as
// a person would.
inline test::ModalAction SaveAs(const QString& name) {
    return [name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->setText(name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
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
        box->button(QMessageBox::Ok)->click();
    };
}

// Files under `dir` that this process still holds open.
inline std::vector<std::string> FilesOpenUnder(const std::filesystem::path& dir) {
    const std::string prefix = std::filesystem::canonical(dir).string() + "/";
    std::vector<std::string> open;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(descriptor.path(), error).string();
        if (!error && target.starts_with(prefix)) open.push_back(target);
    }
    return open;
}

// The main window and its version dialog, shown, with a scratch folder.
// Whatever a test does, no file in the folder may be left open.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() : frmVersion_(&frmMain_) {
        frmMain_.setVersionDialog(frmVersion_);
        frmMain_.show();
    }
    void TearDown() override {
        const std::vector<std::string> open = FilesOpenUnder(dir_.Path());
        EXPECT_TRUE(open.empty()) << "still open: " << testing::PrintToString(open);
    }

    template <typename T>
    T* Find(const char* name) {
        return frmMain_.findChild<T*>(QString::fromLatin1(name));
    }
    void Type(const QString& text) { Find<PlainTextEditor>("Memo1")->setPlainText(text); }
    std::vector<QString> ClickOutput(std::vector<test::ModalAction> actions) {
        return test::RunWithModals([this] { Find<QToolButton>("ToolButton1")->click(); }, std::move(actions));
    }
    QString PathOf(const char* name) const { return QString::fromStdString(dir_.File(name)); }

    test::TempDir dir_;
    TfrmMain frmMain_;
    TfrmVersion frmVersion_;
};

}  // namespace hexquill
