#include "ui/WriteProgressDialog.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>

#include "ui_WriteProgressDialog.h"

namespace hexquill {

namespace {

constexpr int kRefreshMilliseconds = 100;

}  // namespace

WriteProgressDialog::WriteProgressDialog(WriteProgress& write, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WriteProgressDialog>()), write_(write) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("writeProgressDialog"));
    setWindowTitle(QApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    // Enter, perhaps meant for the save dialog just before, must not stop
    // the write: only a click, Esc or the close box do.
    QPushButton* cancel = ui_->buttons->button(QDialogButtonBox::Cancel);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    connect(&refreshTimer_, &QTimer::timeout, this, &WriteProgressDialog::refresh);
    refreshTimer_.start(kRefreshMilliseconds);
    refresh();
}

WriteProgressDialog::~WriteProgressDialog() = default;

void WriteProgressDialog::reject() {
    write_.cancel();
    ui_->buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
    refresh();
}

void WriteProgressDialog::refresh() {
    const std::uint64_t total = write_.byteCount();
    const std::uint64_t written = write_.bytesWritten();
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    const QString amount = QStringLiteral("%1 / %2 バイト")
                               .arg(locale.toString(static_cast<qulonglong>(written)),
                                    locale.toString(static_cast<qulonglong>(total)));
    ui_->label->setText(write_.cancelled() ? QStringLiteral("取り消しています… ") + amount
                                           : QStringLiteral("書き込んでいます… ") + amount);
    ui_->progressBar->setValue(total == 0 ? ui_->progressBar->maximum()
                                          : static_cast<int>(written * ui_->progressBar->maximum() / total));
}

}  // namespace hexquill
