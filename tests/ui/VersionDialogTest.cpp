#include <QLabel>
#include <QPushButton>

#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

class VersionDialogTest : public MainWindowTest {
protected:
    std::vector<QString> ClickVersion(test::ModalAction action) {
        return test::RunWithModals([this] { Find<QToolButton>("ToolButton3")->click(); }, {std::move(action)});
    }
};

TEST_F(VersionDialogTest, OpensModallyTwiceAndClosesOnEscAndButton) {
    const auto first = ClickVersion([this](QWidget* modal) {
        EXPECT_EQ(modal, &frmVersion_);
        EXPECT_TRUE(modal->isModal());
        EXPECT_EQ(modal->size(), QSize(289, 136));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("バージョン情報"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(first, std::vector<QString>{QStringLiteral("TfrmVersion")});
    EXPECT_FALSE(frmVersion_.isVisible());

    const auto second = ClickVersion([this](QWidget* modal) {
        EXPECT_EQ(modal, &frmVersion_);
        frmVersion_.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    EXPECT_EQ(second, std::vector<QString>{QStringLiteral("TfrmVersion")});
    EXPECT_FALSE(frmVersion_.isVisible());
}

TEST_F(VersionDialogTest, ShowsTheProjectsVersionNumber) {
    EXPECT_EQ(frmVersion_.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral(HEXQUILL_VERSION));
}

// Whatever face stands in for the form's font, every label shows its whole
// text inside the group box without running into another.
TEST_F(VersionDialogTest, LabelsShowTheirWholeTextWithoutOverlapping) {
    frmVersion_.show();
    const QWidget* group = frmVersion_.findChild<QWidget*>(QStringLiteral("GroupBox1"));
    std::vector<const QLabel*> labels;
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
        const auto* label = frmVersion_.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        EXPECT_TRUE(group->rect().contains(label->geometry())) << name;
        for (const QLabel* other : labels) EXPECT_FALSE(label->geometry().intersects(other->geometry())) << name;
        labels.push_back(label);
    }
    frmVersion_.hide();
}

}  // namespace
}  // namespace hexquill
