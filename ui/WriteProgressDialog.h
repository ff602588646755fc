#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

#include "conversion/WriteProgress.h"

namespace hexquill {

namespace Ui {
class WriteProgressDialog;
}

// How much of a long write is done, with a button that cancels it. It stays
// until the write has ended, which its owner waits for: cancelling, by the
// button, Esc or the close box, only asks the write to stop.
class WriteProgressDialog : public QDialog {
    Q_OBJECT

public:
    WriteProgressDialog(WriteProgress& write, QWidget* parent);
    ~WriteProgressDialog() override;

public Q_SLOTS:
    void reject() override;

private:
    void refresh();

    std::unique_ptr<Ui::WriteProgressDialog> ui_;
    WriteProgress& write_;
    QTimer refreshTimer_;
};

}  // namespace hexquill
