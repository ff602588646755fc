#include "tests/ui/MainWindowFixture.h"

#include <QClipboard>
#include <filesystem>

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::RunWithModals;

TEST_F(MainWindowTest, WritesTheBytesOfTheEditorsDigitsToTheChosenFile) {
    Type(QStringLiteral("48 65 6c\n6C 6F\n"));
    const auto seen = ClickOutput({SaveAs(PathOf("hello.dat"))});
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("QFileDialog")});
    EXPECT_EQ(ReadBytes(dir_.File("hello.dat")), Bytes("Hello"));
    EXPECT_EQ(Find<PlainTextEditor>("Memo1")->toPlainText(), QStringLiteral("48 65 6c\n6C 6F\n"));
}

struct LongPaste {
    const char* name;
    const char* separator;  // after each digit pair
};

void PrintTo(const LongPaste& c, std::ostream* os) { *os << c.name; }

class LongPasteTest : public MainWindowTest, public testing::WithParamInterface<LongPaste> {};

// A megabyte pasted as one line, with no blank or with a blank between the
// pairs, is wrapped on screen and converted whole.
TEST_P(LongPasteTest, ConvertsEveryPair) {
    std::vector<std::uint8_t> expected;
    QString text;
    for (int i = 0; text.size() < (1 << 20); ++i) {
        const auto byte = static_cast<std::uint8_t>(i * 37 + i / 256);
        expected.push_back(byte);
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')) + QLatin1String(GetParam().separator);
    }
    QApplication::clipboard()->setText(text);
    auto* memo = Find<PlainTextEditor>("Memo1");
    memo->setFocus();
    const QKeyCombination paste = QKeySequence(QKeySequence::Paste)[0];
    QTest::keyClick(memo, paste.key(), paste.keyboardModifiers());
    ASSERT_EQ(memo->toPlainText().size(), text.size());

    ClickOutput({SaveAs(PathOf("long.dat"))});
    EXPECT_EQ(ReadBytes(dir_.File("long.dat")), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LongPasteTest, testing::Values(LongPaste{"Solid", ""}, LongPaste{"SpacedPairs", " "}),
                         [](const testing::TestParamInfo<LongPaste>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, JapaneseTextBesideDigitsAddsNoDigit) {
    Type(QStringLiteral("41 ア 42 ｱ Ａ"));
    ClickOutput({SaveAs(PathOf("kana.dat"))});
    EXPECT_EQ(ReadBytes(dir_.File("kana.dat")), Bytes("AB"));
}

TEST_F(MainWindowTest, OddDigitCountShowsSizeMessageAndNoDialog) {
    Type(QStringLiteral("G1"));
    const auto seen = ClickOutput({ExpectMessage(QStringLiteral("サイズが異常です"))});
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("QMessageBox")});
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(MainWindowTest, CancellingTheDialogWritesNothing) {
    Type(QStringLiteral("41"));
    const auto seen = ClickOutput({Cancel()});
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("QFileDialog")});
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(MainWindowTest, MissingFolderShowsCreateError) {
    Type(QStringLiteral("41"));
    const auto seen = ClickOutput({SaveAs(PathOf("missing/out.dat")), ExpectMessage(QStringLiteral("Error! (-1)"))});
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}));
}

TEST_F(MainWindowTest, EmptyEditorOpensNothing) {
    EXPECT_TRUE(ClickOutput({}).empty());
}

TEST_F(MainWindowTest, DialogAddsDatAndOffersTheLastNameAgain) {
    Type(QStringLiteral("41"));
    ClickOutput({SaveAs(PathOf("first"))});
    EXPECT_EQ(ReadBytes(dir_.File("first.dat")), Bytes("A"));

    ClickOutput({[this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{PathOf("first.dat")});
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("データファイル(*.dat)"));
        dialog->reject();
    }});
}

TEST_F(MainWindowTest, AllFilesFilterListsNamesWithoutADot) {
    test::WriteBytes(dir_.Path() / "no-dot", Bytes("x"));
    Type(QStringLiteral("41"));
    ClickOutput({[this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const QStringList filters = dialog->nameFilters();
        ASSERT_EQ(filters.size(), 3);
        dialog->setDirectory(QString::fromStdString(dir_.Path().string()));
        dialog->selectNameFilter(filters[2]);
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        QTest::qWait(200);  // the directory is read in the background
        const QModelIndex root = view->rootIndex();
        bool listed = false;
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            listed |= view->model()->index(row, 0, root).data().toString() == QStringLiteral("no-dot");
        }
        EXPECT_TRUE(listed);
        dialog->reject();
    }});
}

// Screen readers and automation find the commands and the editor by name.
TEST_F(MainWindowTest, CommandsAndEditorHaveAccessibleNames) {
    const std::vector<std::pair<const char*, QString>> expected = {
        {"ToolButton1", QStringLiteral("Bin出力")},
        {"ToolButton3", QStringLiteral("バージョン")},
        {"ToolButton5", QStringLiteral("終了")},
        {"Memo1", QStringLiteral("入力")},
    };
    for (const auto& [name, accessibleName] : expected) {
        const auto* widget = Find<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->accessibleName(), accessibleName) << name;
    }
}

TEST_F(MainWindowTest, ExitButtonClosesTheWindowWithoutAQuestion) {
    Type(QStringLiteral("unsaved text"));
    const auto seen = RunWithModals([this] { Find<QToolButton>("ToolButton5")->click(); }, {});
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(frmMain_.isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    // The quit that ends the program would also end the next test's loops.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

}  // namespace
}  // namespace hexquill
