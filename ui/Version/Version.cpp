#include "ui/Version/Version.h"

#include <QScreen>

#include "ui_Version.h"

TfrmVersion::TfrmVersion(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmVersion>()) {
    ui->setupUi(this);
    // A fixed box: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->Label4->setText(QStringLiteral(HEXQUILL_VERSION));
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmVersion::~TfrmVersion() = default;

// In the middle of the desktop wherever the main window stands.
void TfrmVersion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(screen()->availableGeometry().center() - rect().center());
}
