#pragma once

#include <QMainWindow>
#include <memory>

#include "conversion/BinaryOutputCommand.h"
#include "ui/MemoryReserve.h"

class QFileDialog;

namespace hexquill {

namespace Ui {
class MainWindow;
}

class VersionDialog;

// The main window: a tool bar with the three commands above the editor.
// It is also the binary output command's window: editor, messages and the
// save dialog.
class MainWindow : public QMainWindow, public BinaryOutputWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    std::vector<std::u16string_view> editorText() const override;
    void showMessage(const std::string& text) override;
    std::optional<std::string> askSaveFileName() override;
    void waitForWrite(WriteProgress& write) override;

    // Puts the text of a file into the editor, decoded as DecodeTextFile
    // reads it. A file that cannot be read, or holds no text, leaves the
    // editor empty and says why.
    void openFile(const QString& path);

protected:
    void changeEvent(QEvent* event) override;
    // A close asked for while a write runs, for whatever cause, waits until
    // the write has ended.
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void outputBinaryFile();
    void showVersionDialog();
    void insertFiles(const QStringList& paths);

private:
    void updateExitGlyph();
    QFileDialog* saveDialog();
    // The text of a file, decoded; a file that cannot be read, or holds no
    // text, is said so and gives none.
    std::optional<QString> readTextFile(const QString& path);

    std::unique_ptr<Ui::MainWindow> ui_;
    VersionDialog* versionDialog_;  // both made on first use
    QFileDialog* saveDialog_;
    MemoryReserve messageReserve_;
    bool writing_ = false;
    bool closeWhenWritten_ = false;
};

}  // namespace hexquill
