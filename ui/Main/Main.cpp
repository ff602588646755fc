#include "ui/Main/Main.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>

#include "conversion/EditorLines.h"
#include "ui_Main.h"
#include "ui/Version/Version.h"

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

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), SaveDialog1(new QFileDialog(this)) {
    ui->setupUi(this);

    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    SaveDialog1->setNameFilters(kSaveFilters);
    SaveDialog1->selectNameFilter(kSaveFilters.front());
    SaveDialog1->setDefaultSuffix(QStringLiteral("dat"));

    connect(ui->ToolButton1, &QToolButton::clicked, this, &TfrmMain::ToolButton1Click);
    connect(ui->ToolButton3, &QToolButton::clicked, this, &TfrmMain::ToolButton3Click);
    connect(ui->ToolButton5, &QToolButton::clicked, this, &TfrmMain::ToolButton5Click);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setVersionDialog(TfrmVersion& frmVersion) {
    frmVersion_ = &frmVersion;
}

void TfrmMain::ReadEditorLines(const LinesReader& read) const {
    const QByteArray text = ui->Memo1->toPlainText().toUtf8();
    read(hexquill::SplitEditorLines(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
}

void TfrmMain::ShowMessage(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    // Wide enough for the caption: a box as narrow as a short message cuts it.
    if (auto* layout = qobject_cast<QGridLayout*>(box.layout())) {
        layout->addItem(new QSpacerItem(kMessageBoxMinimumWidth, 0), layout->rowCount(), 0, 1, layout->columnCount());
    }
    // Centred on the screen rather than on the window.
    box.adjustSize();
    box.move(screen()->geometry().center() - box.rect().center());
    box.exec();
}

std::optional<std::string> TfrmMain::AskSaveFileName() {
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return std::nullopt;
    const QString fileName = SaveDialog1->selectedFiles().constFirst();
    // Offered again next time, as the last accepted name.
    SaveDialog1->selectFile(fileName);
    return fileName.toStdString();
}

void TfrmMain::ToolButton1Click() {
    hexquill::RunBinaryOutputCommand(*this);
}

void TfrmMain::ToolButton3Click() {
    if (frmVersion_ != nullptr) frmVersion_->exec();
}

void TfrmMain::ToolButton5Click() {
    close();
}
