#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmVersion;
}

// The version dialog: icon, name and version number, closed by its button
// or Esc. One instance serves every showing.
class TfrmVersion : public QDialog {
    Q_OBJECT

public:
    explicit TfrmVersion(QWidget* parent = nullptr);
    ~TfrmVersion() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmVersion> ui;
};
