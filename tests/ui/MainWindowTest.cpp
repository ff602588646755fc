#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFontDatabase>
#include <QRawFont>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <optional>
#include <string_view>

#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::RunWithModals;

const QString kFileDialog = QStringLiteral("QFileDialog");
const QString kMessageBox = QStringLiteral("QMessageBox");

struct OutputCase {
    const char* name;
    QString text;
    const char* saveAs;  // answers the save dialog; null cancels it
    std::vector<QString> dialogs;  // the dialogs seen, in order
    QString message;               // the message box's text, when one is seen
    std::optional<std::vector<std::uint8_t>> written;  // the saved file; none: the folder stays empty
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputThroughTheWindow : public MainWindowTest, public testing::WithParamInterface<OutputCase> {};

// The command through the real window: the real save dialog answered, the
// real message box read, the real file written; the editor keeps its text.
TEST_P(OutputThroughTheWindow, ShowsTheDialogsAndWritesTheFile) {
    const OutputCase& c = GetParam();
    Type(c.text);
    std::vector<test::ModalAction> actions;
    for (const QString& dialog : c.dialogs) {
        if (dialog == kMessageBox) actions.push_back(ExpectMessage(c.message));
        if (dialog == kFileDialog) actions.push_back(c.saveAs ? SaveAs(PathOf(c.saveAs)) : Cancel());
    }
    EXPECT_EQ(ClickOutput(std::move(actions)), c.dialogs);
    if (c.written) {
        EXPECT_EQ(ReadBytes(dir_.file(c.saveAs)), *c.written);
    } else {
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    }
    EXPECT_EQ(Editor()->toPlainText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputThroughTheWindow,
    testing::Values(
        OutputCase{"WritesTheBytesOfTheDigits", QStringLiteral("48 65 6c\n6C 6F\n"), "hello.dat", {kFileDialog}, {},
                   Bytes("Hello")},
        OutputCase{"JapaneseBesideDigitsAddsNoDigit", QStringLiteral("41 ア 42 ｱ Ａ"), "kana.dat", {kFileDialog}, {},
                   Bytes("AB")},
        OutputCase{"OddDigitCountShowsSizeMessageAndNoDialog", QStringLiteral("G1"), nullptr, {kMessageBox},
                   QStringLiteral("サイズが異常です"), std::nullopt},
        OutputCase{"CancellingTheDialogWritesNothing", QStringLiteral("41"), nullptr, {kFileDialog}, {}, std::nullopt},
        OutputCase{"MissingFolderShowsCreateError", QStringLiteral("41"), "missing/out.dat", {kFileDialog, kMessageBox},
                   QStringLiteral("Error! (-1)"), std::nullopt},
        OutputCase{"EmptyEditorOpensNothing", QString(), nullptr, {}, {}, std::nullopt}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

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
    Editor()->setFocus();
    const QKeyCombination paste = QKeySequence(QKeySequence::Paste)[0];
    QTest::keyClick(Editor(), paste.key(), paste.keyboardModifiers());
    ASSERT_EQ(Editor()->toPlainText().size(), text.size());

    ClickOutput({SaveAs(PathOf("long.dat"))});
    EXPECT_EQ(ReadBytes(dir_.file("long.dat")), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, LongPasteTest, testing::Values(LongPaste{"Solid", ""}, LongPaste{"SpacedPairs", " "}),
                         [](const testing::TestParamInfo<LongPaste>& info) { return std::string(info.param.name); });

// 「Bin出力」 pressed while an input method composes: the composition is
// committed first, so the file holds what the editor shows; the repeat of
// that commit which ibus then sends to the focused name field of the save
// dialog types nothing there.
TEST_F(MainWindowTest, OutputDuringACompositionWritesWhatTheEditorShows) {
    Type(QStringLiteral("41 42 "));
    Editor()->setSelection(6, 6);
    QInputMethodEvent compose(QStringLiteral("ABCD"), {{QInputMethodEvent::Cursor, 4, 1, QVariant()}});
    QApplication::sendEvent(Editor(), &compose);

    const QString path = PathOf("composed.dat");
    ClickOutput({[path](QWidget* modal) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        const QString before = name->text();
        QInputMethodEvent repeat;
        repeat.setCommitString(QStringLiteral("ABCD"));
        QApplication::sendEvent(name, &repeat);
        EXPECT_EQ(name->text(), before);
        SaveAs(path)(modal);
    }});
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("41 42 ABCD"));
    EXPECT_EQ(ReadBytes(dir_.file("composed.dat")), (std::vector<std::uint8_t>{0x41, 0x42, 0xAB, 0xCD}));
}

// Dropped as a file manager drops: the addresses as a list and as text,
// a move proposed. A file's text lands at the drop point as one edit, and
// the file is only read; what cannot be read is said and inserts nothing;
// addresses that are no files stay text.
struct DropCase {
    const char* name;
    std::vector<std::uint8_t> file;  // dropped.txt's bytes; none: the file is missing
    bool asRemoteAddress;            // an address on the web instead of the file's
    QString text;                    // afterwards
    QString message;                 // shown, if any
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class FileDrop : public MainWindowTest, public testing::WithParamInterface<DropCase> {};

TEST_P(FileDrop, InsertsTheFilesText) {
    const DropCase& c = GetParam();
    if (!c.file.empty()) test::WriteBytes(dir_.file("dropped.txt"), c.file);
    const QUrl url = c.asRemoteAddress ? QUrl(QStringLiteral("https://example.org/41.txt"))
                                       : QUrl::fromLocalFile(PathOf("dropped.txt"));
    Type(QStringLiteral("00 11"));
    QMimeData offer;
    offer.setUrls({url});
    offer.setText(url.toString());
    const QRect at = Editor()->characterRect(2);
    const QPointF point(at.left(), at.center().y());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(point.toPoint(), actions, &offer, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Editor()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(point, actions, &offer, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);

    std::vector<test::ModalAction> actionsOnModals;
    if (!c.message.isEmpty()) actionsOnModals.push_back(ExpectMessage(c.message));
    const std::vector<QString> seen = RunWithModals(
        [&] {
            QApplication::sendEvent(Editor()->viewport(), &drop);
            QCoreApplication::sendPostedEvents();
        },
        std::move(actionsOnModals));
    EXPECT_EQ(seen.size(), c.message.isEmpty() ? 0u : 1u);
    EXPECT_EQ(Editor()->toPlainText(), c.text);
    if (!c.asRemoteAddress) {
        EXPECT_NE(drop.dropAction(), Qt::MoveAction);
    }
    if (!c.file.empty()) {
        EXPECT_EQ(test::ReadBytes(dir_.file("dropped.txt")), c.file);
    }
    Editor()->undo();
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("00 11"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDrop,
    testing::Values(DropCase{"TextFile", Bytes(" 41 42\r\n43 "), false, QStringLiteral("00 41 42\n43  11"), {}},
                    DropCase{"ShiftJisFile", {0x34, 0x31, 0x20, 0x83, 0x41}, false, QStringLiteral("0041 ア 11"), {}},
                    DropCase{"NotText", {0x41, 0x00, 0x42}, false, QStringLiteral("00 11"),
                             QStringLiteral("テキストファイルではありません")},
                    DropCase{"MissingFile", {}, false, QStringLiteral("00 11"), QStringLiteral("ファイルを読み込めません")},
                    DropCase{"AddressOnTheWeb", {}, true, QStringLiteral("00https://example.org/41.txt 11"), {}}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DialogAddsDatAndOffersTheLastNameAgain) {
    Type(QStringLiteral("41"));
    ClickOutput({SaveAs(PathOf("first"))});
    EXPECT_EQ(ReadBytes(dir_.file("first.dat")), Bytes("A"));

    ClickOutput({[this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->selectedFiles(), QStringList{PathOf("first.dat")});
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("データファイル(*.dat)"));
        dialog->reject();
    }});
}

// "すべてのファイル(*.*)" lists every file in the dialog, names without a
// dot included.
TEST_F(MainWindowTest, AllFilesFilterListsNamesWithoutADot) {
    test::WriteBytes(dir_.path() / "no-dot", Bytes("x"));
    Type(QStringLiteral("41"));
    ClickOutput({[this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog's own file list, seen through a proxy of ours.
        auto* proxy = new QIdentityProxyModel(dialog);
        dialog->setProxyModel(proxy);
        auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        ASSERT_NE(files, nullptr);
        const QStringList filters = dialog->nameFilters();
        ASSERT_EQ(filters.size(), 3);
        dialog->setDirectory(QString::fromStdString(dir_.path().string()));
        dialog->selectNameFilter(filters[2]);
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("すべてのファイル(*.*)"));
        const QString noDot = PathOf("no-dot");
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->index(noDot).isValid(); }));
        dialog->reject();
    }});
}

// Screen readers and automation find the commands and the editor by name.
TEST_F(MainWindowTest, CommandsAndEditorHaveAccessibleNames) {
    const std::vector<std::pair<const char*, QString>> expected = {
        {"outputButton", QStringLiteral("Bin出力")},
        {"versionButton", QStringLiteral("バージョン")},
        {"exitButton", QStringLiteral("終了")},
        {"editor", QStringLiteral("入力")},
    };
    for (const auto& [name, accessibleName] : expected) {
        const auto* widget = Find<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->accessibleName(), accessibleName) << name;
    }
}

// A screen reader finds the tool bar by its name, and its commands in it
// with separators between them, not frames without a name.
TEST_F(MainWindowTest, ToolBarIsNamedAndSeparatesItsCommands) {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Find<QToolBar>("toolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("ツールバー"));
    std::vector<std::pair<QAccessible::Role, QString>> children;
    for (int i = 0; i < bar->childCount(); ++i) {
        const QAccessibleInterface* child = bar->child(i);
        if (!child->state().invisible) children.emplace_back(child->role(), child->text(QAccessible::Name));
    }
    const std::vector<std::pair<QAccessible::Role, QString>> expected = {
        {QAccessible::Button, QStringLiteral("Bin出力")}, {QAccessible::Separator, QString()},
        {QAccessible::Button, QStringLiteral("バージョン")}, {QAccessible::Separator, QString()},
        {QAccessible::Button, QStringLiteral("終了")},
    };
    EXPECT_EQ(children, expected);
}

// Qt's own texts are Japanese too, on Windows from the translations built
// into the program: the editor's context menu is made of them.
TEST_F(MainWindowTest, EditorContextMenuSpeaksJapanese) {
    Editor()->setFocus();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), Editor()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(Editor(), &request);
    auto* menu = Editor()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    const auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().startsWith(QStringLiteral("元に戻す"))) << undo->text().toStdString();
    menu->close();
}

// The window carries the application's every icon size, not one image.
TEST_F(MainWindowTest, WindowCarriesEveryIconSize) {
    const QList<QSize> sizes = window_.windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

// Each command shows its own glyph; on a dark tool bar the exit glyph is
// the one with a light rim.
TEST_F(MainWindowTest, CommandsShowTheirGlyphs) {
    const auto shown = [this](const char* button) {
        return Find<QToolButton>(button)->icon().pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(
            QImage::Format_ARGB32);
    };
    const auto drawn = [](const char* file) {
        return QImage(QStringLiteral(":/glyphs/%1").arg(QLatin1String(file))).convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown("outputButton"), drawn("output.png"));
    EXPECT_EQ(shown("versionButton"), drawn("version.png"));
    EXPECT_EQ(shown("exitButton"), drawn("exit.png"));

    QPalette dark = window_.palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    window_.setPalette(dark);
    EXPECT_EQ(shown("exitButton"), drawn("exit-dark.png"));
}

// The window's captions and text are drawn in installed faces, one of them
// with the Japanese glyphs, named outright: a face with substitutes would
// have Qt look them up too.
TEST_F(MainWindowTest, DrawsInInstalledJapaneseFaces) {
    const QFont font = window_.font();
    for (const QString& family : font.families()) {
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
        EXPECT_TRUE(QFont::substitutes(family).isEmpty()) << family.toStdString();
    }
    const QRawFont face = QRawFont::fromFont(font, QFontDatabase::Japanese);
    for (const char32_t character : std::u32string_view(U"Bin出力バージョン終了")) {
        EXPECT_TRUE(face.supportsCharacter(character)) << static_cast<int>(character);
    }
    EXPECT_EQ(Editor()->font().families(), font.families());
}

// The exit button ends the application's event loop, as the last window
// closing does, without asking anything.
TEST_F(MainWindowTest, ExitButtonEndsTheProgramWithoutAQuestion) {
    Type(QStringLiteral("unsaved text"));
    std::vector<QString> seen;
    QTimer::singleShot(0, [&] {
        seen = RunWithModals([this] { Find<QToolButton>("exitButton")->click(); }, {});
    });
    QTimer backstop;
    backstop.setSingleShot(true);
    QObject::connect(&backstop, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    backstop.start(std::chrono::seconds(20));
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace hexquill
