#include "ui/VersionDialog.h"

#include <QLabel>
#include <QScreen>

#include "ui_VersionDialog.h"

namespace hexquill {

VersionDialog::VersionDialog(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::VersionDialog>()) {
    ui_->setupUi(this);
    // A fixed box: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->versionNumberLabel->setText(QStringLiteral(HEXQUILL_VERSION));
    // These labels fit themselves to their text: the faces that stand in for
    // the form's font can run wider than the design, and nothing may be cut.
    for (QLabel* label : {ui_->creditLabel, ui_->versionCaptionLabel, ui_->versionNumberLabel}) label->adjustSize();
    const int clearOfCaption = ui_->versionCaptionLabel->geometry().right() + 4;
    if (ui_->versionNumberLabel->x() < clearOfCaption) {
        ui_->versionNumberLabel->move(clearOfCaption, ui_->versionNumberLabel->y());
    }
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

VersionDialog::~VersionDialog() = default;

// In the middle of the desktop wherever the main window stands.
void VersionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(screen()->availableGeometry().center() - rect().center());
}

}  // namespace hexquill
