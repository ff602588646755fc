// With too little memory left, what the user does through the window fails
// with a message, and the text in the editor stays as it was. The failed
// action leaves almost nothing, and the message is still built.

#include <QClipboard>
#include <QMessageBox>
#include <functional>

#include "tests/support/ChildProcess.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WindowMemoryLimit.h"

namespace hexquill {
namespace {

constexpr qsizetype kLarge = qsizetype{64} << 20;  // characters: 128 MiB
// A line for every character: the editor keeps a text without copying it,
// but its line index takes four times the text's memory, 128 MiB here.
constexpr qsizetype kLines = qsizetype{16} << 20;
constexpr std::size_t kIndexBytes = static_cast<std::size_t>(kLines) * sizeof(qsizetype);
constexpr std::size_t kHeadroom = std::size_t{48} << 20;
// What is left once the action fails: enough for the test's own small
// allocations, far too little for a message box.
constexpr std::size_t kLeftOver = std::size_t{256} << 10;

class OutOfMemory;

struct MemoryCase {
    const char* name;
    std::function<QString()> before;            // the editor's text as the case starts
    std::function<void(OutOfMemory&)> prepare;  // with memory to spare
    std::function<void(OutOfMemory&)> act;      // with little left
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class OutOfMemory : public MainWindowTest, public testing::WithParamInterface<MemoryCase> {
public:
    PlainTextEditor& editor() { return *Editor(); }
    void clickOutput() { ClickOutput({}); }
};

// In a child process: exit 0 when the action showed the message and left
// the text as it was, 1 without the message, 2 with the text changed; -1
// when the process died, building the message for instance.
TEST_P(OutOfMemory, ShowsTheMessageAndKeepsTheText) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const MemoryCase& c = GetParam();
    const int result = RunWindowsInChildProcess([this, &c] {
        editor().setPlainText(c.before());
        c.prepare(*this);
        const QString expected = editor().toPlainText();
        if (!test::LimitAddressSpaceKeepingAPoolThread(kHeadroom)) return 100;
        const test::AddressSpaceHog hog(kLeftOver);
        QString message;
        test::RunWithModals(
            [this, &c] {
                c.act(*this);
                QCoreApplication::processEvents();
            },
            {[&message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                qobject_cast<QDialog*>(modal)->reject();
            }});
        if (message != QString::fromStdString(std::string(kOutOfMemoryMessage))) return 1;
        return editor().toPlainText() == expected ? 0 : 2;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 1: no message; 2: the text changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfMemory,
    testing::Values(
        // What an edit needs memory for is the index of the lines it adds.
        MemoryCase{"PasteAtTheEnd", [] { return QStringLiteral("41 42"); },
                   [](OutOfMemory& t) {
                       t.editor().setSelection(5, 5);
                       QApplication::clipboard()->setText(QString(kLines, u'\n'));
                   },
                   [](OutOfMemory& t) { t.editor().paste(); }},
        MemoryCase{"UndoOfADeletion", [] { return QStringLiteral("41 ") + QString(kLines, u'\n') + QStringLiteral(" 42"); },
                   [](OutOfMemory& t) {
                       t.editor().setSelection(3, 3 + kLines);
                       QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                       QApplication::sendEvent(&t.editor(), &press);
                   },
                   [](OutOfMemory& t) { t.editor().undo(); }},
        MemoryCase{"Conversion", [] { return QString(kLarge, u'0'); }, [](OutOfMemory&) {},
                   [](OutOfMemory& t) { t.clickOutput(); }}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

class RefusedUndo : public MainWindowTest {
public:
    PlainTextEditor& editor() { return *Editor(); }
};

// An undo refused for want of memory stays in the history: once the memory
// is back, it restores the text. In a child process: exit 0 when it did, 1
// without the message, 2 with the text changed by the refused undo, 3 when
// the later undo did not restore it.
TEST_F(RefusedUndo, IsTakenOnceMemoryIsBack) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const int result = RunWindowsInChildProcess([this] {
        const QString text = QStringLiteral("41 ") + QString(kLines, u'\n') + QStringLiteral(" 42");
        editor().setPlainText(text);
        editor().setSelection(3, text.size() - 3);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&editor(), &press);
        const QString deleted = editor().toPlainText();
        // Room for the index once the hog is gone.
        if (!test::LimitAddressSpaceKeepingAPoolThread(kHeadroom + kIndexBytes)) return 100;
        QString message;
        {
            const test::AddressSpaceHog hog(kLeftOver);
            test::RunWithModals(
                [this] {
                    editor().undo();
                    QCoreApplication::processEvents();
                },
                {[&message](QWidget* modal) {
                    if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                    qobject_cast<QDialog*>(modal)->reject();
                }});
        }
        if (message != QString::fromStdString(std::string(kOutOfMemoryMessage))) return 1;
        if (editor().toPlainText() != deleted) return 2;
        editor().undo();
        return editor().toPlainText() == text ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 1: no message; 2: the text changed; 3: the step was lost";
}

// A paste refused for want of memory gives back what it took on the way:
// the line index is the last thing it asks for, so all else it holds by
// then must go. In a child process: exit 0 when it did, 1 without the
// message, 2 with the text changed, 3 when memory stayed taken.
class RefusedPaste : public RefusedUndo {};

TEST_F(RefusedPaste, GivesBackWhatItTook) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const int result = RunWindowsInChildProcess([this] {
        editor().setPlainText(QStringLiteral("41 42"));
        editor().setSelection(5, 5);
        QApplication::clipboard()->setText(QString(kLines, u'\n'));
        if (!test::LimitAddressSpaceKeepingAPoolThread(kIndexBytes / 2)) return 100;
        const std::size_t before = test::AddressSpaceInUse();
        std::size_t after = 0;
        QString message;
        test::RunWithModals(
            [this, &after] {
                editor().paste();
                // Measured before the message box maps its fonts.
                after = test::AddressSpaceInUse();
                QCoreApplication::processEvents();
            },
            {[&message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                qobject_cast<QDialog*>(modal)->reject();
            }});
        if (message != QString::fromStdString(std::string(kOutOfMemoryMessage))) return 1;
        if (editor().toPlainText() != QStringLiteral("41 42")) return 2;
        return after < before + (std::size_t{1} << 20) ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 1: no message; 2: the text changed; 3: memory stayed taken";
}

}  // namespace
}  // namespace hexquill
