#include "ui/VersionDialog.h"

#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ui_VersionDialog.h"

namespace hexquill {

namespace {

// Room the labels keep from the group box's right edge.
constexpr int kGroupMargin = 8;
// WCAG's least contrast for text of this size.
constexpr double kLeastContrast = 4.5;
const QColor kNameBlue(0x00, 0x00, 0xFF);

double RelativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The name's blue, lightened on a dark background until it reads.
QColor NameColourOn(const QColor& background) {
    QColor colour = kNameBlue;
    for (int step = 1; Contrast(colour, background) < kLeastContrast && step <= 20; ++step) {
        const double t = step / 20.0;
        colour = QColor::fromRgbF(static_cast<float>(kNameBlue.redF() + (1 - kNameBlue.redF()) * t),
                                  static_cast<float>(kNameBlue.greenF() + (1 - kNameBlue.greenF()) * t), 1.0f);
    }
    return colour;
}

}  // namespace

VersionDialog::VersionDialog(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::VersionDialog>()) {
    ui_->setupUi(this);
    // A fixed box: a title and a close button, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->versionNumberLabel->setText(QStringLiteral(HEXQUILL_VERSION));
    // As a dialog opens, screen readers read its labels of three words or
    // more; the name, the caption and the number are a word each, so the
    // name's label says all three.
    ui_->nameLabel->setAccessibleName(
        QStringList{ui_->nameLabel->text(), ui_->versionCaptionLabel->text(), ui_->versionNumberLabel->text()}.join(u' '));
    // These labels fit themselves to their text: the faces that stand in for
    // the form's font can run wider than the design, and nothing may be cut.
    for (QLabel* label : {ui_->creditLabel, ui_->versionCaptionLabel, ui_->versionNumberLabel}) label->adjustSize();
    const int clearOfCaption = ui_->versionCaptionLabel->geometry().right() + 4;
    if (ui_->versionNumberLabel->x() < clearOfCaption) {
        ui_->versionNumberLabel->move(clearOfCaption, ui_->versionNumberLabel->y());
    }
    // Caption and number move left together as far as they must to stay
    // inside the box.
    const int overflow = ui_->versionNumberLabel->geometry().right() + kGroupMargin - ui_->groupBox->width();
    if (overflow > 0) {
        for (QLabel* label : {ui_->versionCaptionLabel, ui_->versionNumberLabel}) label->move(label->pos() - QPoint(overflow, 0));
    }
    updateNameColour();
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

VersionDialog::~VersionDialog() = default;

// In the middle of the desktop wherever the main window stands, with the
// icon drawn from the image made for the screen's pixel ratio.
void VersionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    updateIcon();
    move(screen()->availableGeometry().center() - rect().center());
}

void VersionDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) updateNameColour();
}

void VersionDialog::updateIcon() {
    const QSize size = ui_->iconLabel->size();
    ui_->iconLabel->setPixmap(windowIcon().pixmap(size, devicePixelRatio()));
}

// On a light background the name keeps its pure blue; on a dark one it
// takes a lighter blue that can be read.
void VersionDialog::updateNameColour() {
    const QColor colour = NameColourOn(palette().color(QPalette::Window));
    const QString sheet = QStringLiteral("color: %1; font-size: 19px;").arg(colour.name());
    if (ui_->nameLabel->styleSheet() != sheet) ui_->nameLabel->setStyleSheet(sheet);
}

}  // namespace hexquill
