#include "ui/MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <future>
#include <utility>

#include "ui/Application.h"
#include "ui/CommandLineArguments.h"
#include "ui/ResourceIcons.h"
#include "ui/TextFileDecoding.h"
#include "ui/VersionDialog.h"
#include "ui/WriteProgressDialog.h"
#include "ui_MainWindow.h"

namespace hexquill {

namespace {

// The patterns in the trailing brackets are the ones applied; the dialog
// shows only what stands before them. "すべてのファイル(*.*)" must list
// every file, names without a dot included.
const QStringList kSaveFilters = {
    QStringLiteral("データファイル(*.dat) (*.dat)"),
    QStringLiteral("バイナリファイル(*.bin) (*.bin)"),
    QStringLiteral("すべてのファイル(*.*) (*)"),
};

constexpr int kMessageBoxMinimumWidth = 200;
// What a message box may need with nothing else left: its native window
// and icon, the Japanese face's file mapped for its text (16 MiB for Noto
// Sans CJK), and the threads Qt starts to convert images (8 MiB of stack
// each). 16 MiB was too little for the box after a refused paste.
constexpr std::size_t kMessageReserveBytes = std::size_t{64} << 20;
constexpr int kFontPointSize = 9;
// A write that takes longer shows how far it has got.
constexpr int kProgressDelayMilliseconds = 500;

const QString kUnreadableFileMessage = QStringLiteral("ファイルを読み込めません");
const QString kNotTextMessage = QStringLiteral("テキストファイルではありません");

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      versionDialog_(nullptr),
      saveDialog_(nullptr),
      messageReserve_(kMessageReserveBytes) {
    // Read while the form is built, on a thread of its own where one can be
    // made.
    auto iconImages = std::async(std::launch::async | std::launch::deferred, ReadApplicationIcon);
    // Set before the form builds the editor, which measures text in it.
    setFont(QFont(InstalledFormFamilies(), kFontPointSize));
    ui_->setupUi(this);
    updateExitGlyph();
    // The window's own, not the application's: Qt would send an
    // application icon to the display server once for the window and then
    // again as the window's. The dialogs, its children, show it too.
    setWindowIcon(IconFromImages(iconImages.get()));

    connect(ui_->outputButton, &QToolButton::clicked, this, &MainWindow::outputBinaryFile);
    connect(ui_->versionButton, &QToolButton::clicked, this, &MainWindow::showVersionDialog);
    connect(ui_->exitButton, &QToolButton::clicked, this, &QWidget::close);
    // Told once the editor has put its text back as it was, outside the
    // key or mouse handler that failed.
    connect(
        ui_->editor, &PlainTextEditor::outOfMemory, this,
        [this] { showMessage(std::string(kOutOfMemoryMessage)); }, Qt::QueuedConnection);
    // Read once the drop is over: a message box inside it would keep the
    // file manager waiting.
    connect(ui_->editor, &PlainTextEditor::filesDropped, this, &MainWindow::insertFiles, Qt::QueuedConnection);
}

MainWindow::~MainWindow() = default;

std::vector<std::u16string_view> MainWindow::editorText() const {
    std::vector<std::u16string_view> pieces;
    for (const QStringView piece : ui_->editor->textPieces()) {
        pieces.emplace_back(reinterpret_cast<const char16_t*>(piece.utf16()), static_cast<std::size_t>(piece.size()));
    }
    return pieces;
}

void MainWindow::showMessage(const std::string& text) {
    messageReserve_.whileReleased([this, &text] {
        // The window's own: window managers keep it above the window.
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("messageBox"));
        box.setWindowModality(Qt::ApplicationModal);
        // Wide enough for the caption: a box as narrow as a short message cuts it.
        if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
            layout->addItem(new QSpacerItem(kMessageBoxMinimumWidth, 0), layout->rowCount(), 0, 1,
                            layout->columnCount());
        }
        // Centred on the screen rather than on the window.
        box.adjustSize();
        box.move(screen()->geometry().center() - box.rect().center());
        box.exec();
    });
}

QFileDialog* MainWindow::saveDialog() {
    if (saveDialog_) return saveDialog_;
    saveDialog_ = new QFileDialog(this);
    saveDialog_->setObjectName(QStringLiteral("saveDialog"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    saveDialog_->setNameFilters(kSaveFilters);
    saveDialog_->selectNameFilter(kSaveFilters.front());
    saveDialog_->setDefaultSuffix(QStringLiteral("dat"));
    // The name field's list of completions is a window of its own, which Qt
    // hides when the field loses the focus; a field whose dialog closes, by
    // Return while the list is up, keeps it, and the list would stay on
    // screen over the main window until the next click.
    connect(saveDialog_, &QDialog::finished, saveDialog_, [dialog = saveDialog_] {
        for (QCompleter* completer : dialog->findChildren<QCompleter*>()) completer->popup()->hide();
    });
    return saveDialog_;
}

std::optional<std::string> MainWindow::askSaveFileName() {
    QFileDialog* dialog = saveDialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    const QString fileName = dialog->selectedFiles().constFirst();
    // Offered again next time: the folder, and the name in it. Windows' own
    // dialog takes only the name from a full path, and would save into the
    // folder the program was started from.
    const QFileInfo file(fileName);
    dialog->setDirectory(file.absolutePath());
    dialog->selectFile(file.fileName());
    return fileName.toStdString();
}

void MainWindow::waitForWrite(WriteProgress& write) {
    const QScopedValueRollback writing(writing_, true);
    QEventLoop loop;
    write.whenFinished([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    // Until the progress shows, keys and clicks wait, as they would for a
    // busy window; repaints and moves go on.
    QTimer::singleShot(kProgressDelayMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (write.finished()) return;
    WriteProgressDialog dialog(write, this);
    dialog.show();
    while (!write.finished()) loop.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (writing_) {
        closeWhenWritten_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateExitGlyph();
}

// The door's dark outline vanishes on a dark tool bar: there it has a light
// rim instead.
void MainWindow::updateExitGlyph() {
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    ui_->exitButton->setIcon(QIcon(dark ? QStringLiteral(":/glyphs/exit-dark.png") : QStringLiteral(":/glyphs/exit.png")));
}

void MainWindow::openFile(const QString& path) {
    ui_->editor->clear();
    if (const std::optional<QString> text = readTextFile(path)) ui_->editor->setPlainText(*text);
}

// Dropped files are read as a file named on the command line is, and
// inserted together, as one edit; one that cannot be read inserts none.
void MainWindow::insertFiles(const QStringList& paths) {
    QString text;
    for (const QString& path : paths) {
        const std::optional<QString> file = readTextFile(path);
        if (!file) return;
        text += *file;
    }
    ui_->editor->insertPlainText(text);
}

std::optional<QString> MainWindow::readTextFile(const QString& path) {
    QFile file;
    if (!OpenRegularFile(file, path)) {
        showMessage(kUnreadableFileMessage.toStdString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        showMessage(kUnreadableFileMessage.toStdString());
        return std::nullopt;
    }
    QString text = DecodeTextFile(bytes);
    if (text.isNull()) {
        showMessage(kNotTextMessage.toStdString());
        return std::nullopt;
    }
    return text;
}

void MainWindow::outputBinaryFile() {
    // The bytes are what the editor shows, a composition included; and
    // nothing of it may reach the save dialog once that has the focus.
    ui_->editor->finishComposition();
    RunBinaryOutputCommand(*this);
    if (std::exchange(closeWhenWritten_, false)) close();
}

void MainWindow::showVersionDialog() {
    // Made on first use, as the save dialog is: building them takes longer
    // than showing the window.
    if (!versionDialog_) versionDialog_ = new VersionDialog(this);
    versionDialog_->exec();
}

}  // namespace hexquill
