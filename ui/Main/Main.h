#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <memory>

#include "conversion/BinaryOutputCommand.h"

namespace Ui {
class TfrmMain;
}

class TfrmVersion;

// The main window: a tool bar with the three commands above the editor.
// It is also the binary output command's window: editor, messages and the
// save dialog.
class TfrmMain : public QMainWindow, public hexquill::BinaryOutputWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The dialog that the version button shows; created after this window.
    void setVersionDialog(TfrmVersion& frmVersion);

    void ReadEditorLines(const LinesReader& read) const override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> AskSaveFileName() override;

    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton5Click();

private:
    std::unique_ptr<Ui::TfrmMain> ui;
    TfrmVersion* frmVersion_ = nullptr;
    QFileDialog* SaveDialog1;
};
