#pragma once

#include <QDialog>
#include <memory>

namespace hexquill {

namespace Ui {
class VersionDialog;
}

// The version dialog: icon, name and version number, closed by its button
// or Esc. One instance serves every showing.
class VersionDialog : public QDialog {
    Q_OBJECT

public:
    explicit VersionDialog(QWidget* parent = nullptr);
    ~VersionDialog() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateIcon();
    void updateNameColour();

    std::unique_ptr<Ui::VersionDialog> ui_;
};

}  // namespace hexquill
