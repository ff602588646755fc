#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/ui/MainWindowFixture.h"
#include "ui/VersionDialog.h"

namespace hexquill {
namespace {

class VersionDialogTest : public MainWindowTest {
protected:
    std::vector<QString> ClickVersion(test::ModalAction action) {
        return test::RunWithModals([this] { Find<QToolButton>("versionButton")->click(); }, {std::move(action)});
    }
    // Made on the first click; opened and closed once so that it exists.
    VersionDialog* Dialog() {
        if (!window_.findChild<VersionDialog*>()) {
            ClickVersion([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        }
        return window_.findChild<VersionDialog*>();
    }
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

// What a screen reader says of the dialog as it opens: its name, then its
// labels of three words or more that label nothing, top to bottom, as Orca
// reads them.
QStringList Announced(QAccessibleInterface* dialog) {
    std::vector<QAccessibleInterface*> labels;
    std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child->state().invisible) continue;
            if (child->role() == QAccessible::StaticText && child->relations().isEmpty() &&
                child->text(QAccessible::Name).split(u' ', Qt::SkipEmptyParts).size() >= 3) {
                labels.push_back(child);
            }
            collect(child);
        }
    };
    collect(dialog);
    std::stable_sort(labels.begin(), labels.end(), [](QAccessibleInterface* a, QAccessibleInterface* b) {
        return std::pair(a->rect().top(), a->rect().left()) < std::pair(b->rect().top(), b->rect().left());
    });
    QStringList announced{dialog->text(QAccessible::Name)};
    for (QAccessibleInterface* label : labels) announced << label->text(QAccessible::Name);
    return announced;
}

// The name and the version are read with the credit line, while the
// labels show what they showed.
TEST_F(VersionDialogTest, AnnouncesTheNameAndVersionWhenShown) {
    VersionDialog* dialog = Dialog();
    dialog->show();
    EXPECT_EQ(Announced(QAccessible::queryAccessibleInterface(dialog)),
              (QStringList{QStringLiteral("バージョン情報"), QStringLiteral("Hexquill Version " HEXQUILL_VERSION),
                           QStringLiteral("© 2026 Hexquill 開発者")}));
    QStringList shown;
    for (const char* name : {"nameLabel", "versionCaptionLabel", "versionNumberLabel"}) {
        shown << dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Hexquill"), QStringLiteral("Version"), QStringLiteral(HEXQUILL_VERSION)}));
    dialog->hide();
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
        // A margin from the box's edges, whatever the scale the test runs at.
        EXPECT_TRUE(group->rect().adjusted(4, 4, -4, -4).contains(label->geometry())) << name;
        for (const QLabel* other : labels) EXPECT_FALSE(label->geometry().intersects(other->geometry())) << name;
        labels.push_back(label);
    }
    dialog->hide();
}

// The icon is drawn from the image made for the screen's pixel ratio, not a
// smaller one scaled up.
TEST_F(VersionDialogTest, IconMatchesThePixelRatio) {
    VersionDialog* dialog = Dialog();
    dialog->show();
    const QPixmap icon = dialog->findChild<QLabel*>(QStringLiteral("iconLabel"))->pixmap();
    EXPECT_EQ(icon.size(), QSize(32, 32) * dialog->devicePixelRatio());
    dialog->hide();
}

double Luminance(QColor colour) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The highest contrast between the dialog's background and any pixel drawn
// where the label stands: that of the text's own colour.
double RenderedContrast(QWidget* dialog, QLabel* label) {
    const QImage image = dialog->grab(QRect(label->mapTo(dialog, QPoint(0, 0)), label->size())).toImage();
    const QColor background = dialog->palette().color(QPalette::Window);
    const double lb = Luminance(background);
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double lp = Luminance(image.pixelColor(x, y));
            best = std::max(best, (std::max(lp, lb) + 0.05) / (std::min(lp, lb) + 0.05));
        }
    }
    return best;
}

// On a dark palette the name is drawn in a blue that can be read; on a
// light one in the pure blue of the form.
TEST_F(VersionDialogTest, NameIsReadableOnDarkAndUnchangedOnLight) {
    VersionDialog* dialog = Dialog();
    auto* name = dialog->findChild<QLabel*>(QStringLiteral("nameLabel"));
    const QPalette light = dialog->palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dialog->setPalette(dark);
    dialog->show();
    EXPECT_GE(RenderedContrast(dialog, name), 4.5);
    dialog->setPalette(light);
    EXPECT_TRUE(name->styleSheet().contains(QStringLiteral("#0000ff")));
    dialog->hide();
}

}  // namespace
}  // namespace hexquill
