#include "ui/Version/Version.h"

#include <QLabel>
#include <QScreen>

#include "ui_Version.h"

TfrmVersion::TfrmVersion(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmVersion>()) {
    ui->setupUi(this);
    // A fixed box: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->Label4->setText(QStringLiteral(HEXQUILL_VERSION));
    // These labels fit themselves to their text: the faces that stand in for
    // the form's font can run wider than the design, and nothing may be cut.
    for (QLabel* label : {ui->Label2, ui->Label3, ui->Label4}) label->adjustSize();
    const int clearOfCaption = ui->Label3->geometry().right() + 4;
    if (ui->Label4->x() < clearOfCaption) ui->Label4->move(clearOfCaption, ui->Label4->y());
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmVersion::~TfrmVersion() = default;

// In the middle of the desktop wherever the main window stands.
void TfrmVersion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(screen()->availableGeometry().center() - rect().center());
}
