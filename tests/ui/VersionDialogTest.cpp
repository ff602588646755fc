#include <QLabel>
#include <QPushButton>

#include "tests/ui/MainWindowFixture.h"
#include "ui/VersionDialog.h"

namespace hexquill {
namespace {

class VersionDialogTest : public MainWindowTest {
protected:
    std::vector<QString> ClickVersion(test::ModalAction action) {
        return test::RunWithModals([this] { Find<QToolButton>("versionButton")->click(); }, {std::move(action)});
    }
    VersionDialog* Dialog() { return window_.findChild<VersionDialog*>(); }
};

TEST_F(VersionDialogTest, OpensModallyTwiceAndClosesOnEscAndButton) {
    VersionDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const auto first = ClickVersion([dialog](QWidget* modal) {
        EXPECT_EQ(modal, dialog);
        EXPECT_TRUE(modal->isModal());
        EXPECT_EQ(modal->size(), QSize(289, 136));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("バージョン情報"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(first, std::vector<QString>{QStringLiteral("hexquill::VersionDialog")});
    EXPECT_FALSE(dialog->isVisible());

    const auto second = ClickVersion([dialog](QWidget* modal) {
        EXPECT_EQ(modal, dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    });
    EXPECT_EQ(second, std::vector<QString>{QStringLiteral("hexquill::VersionDialog")});
    EXPECT_FALSE(dialog->isVisible());
}

// The form leaves the number out; it comes from the project's one version.
TEST_F(VersionDialogTest, ShowsTheProjectsVersionNumber) {
    EXPECT_EQ(Dialog()->findChild<QLabel*>(QStringLiteral("versionNumberLabel"))->text(),
              QStringLiteral(HEXQUILL_VERSION));
}

// Whatever face stands in for the form's font, every label shows its whole
// text inside the group box without running into another.
TEST_F(VersionDialogTest, LabelsShowTheirWholeTextWithoutOverlapping) {
    VersionDialog* dialog = Dialog();
    dialog->show();
    const QWidget* group = dialog->findChild<QWidget*>(QStringLiteral("groupBox"));
    std::vector<const QLabel*> labels;
    for (const char* name : {"nameLabel", "creditLabel", "versionCaptionLabel", "versionNumberLabel"}) {
        const auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        EXPECT_TRUE(group->rect().contains(label->geometry())) << name;
        for (const QLabel* other : labels) EXPECT_FALSE(label->geometry().intersects(other->geometry())) << name;
        labels.push_back(label);
    }
    dialog->hide();
}

}  // namespace
}  // namespace hexquill
