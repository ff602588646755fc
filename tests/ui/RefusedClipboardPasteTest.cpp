// A paste from another program's X clipboard that cannot get the memory for
// its text gives back all it took on the way, what came over from the other
// program too, and says so each time; once memory allows, the same paste
// pastes.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>

#include "conversion/BinaryOutputCommand.h"
#include "editor/PlainTextEditor.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ClipboardOwner.h"
#include "tests/support/XclipOwner.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ProgramInChild.h"
#include "tests/ui/WindowMemoryLimit.h"

namespace hexquill {
namespace {

// 64 MiB of UTF-8, 128 MiB as the editor's text: there is room for the
// bytes as xclip sends them, not for the text.
constexpr qsizetype kCharacters = qsizetype{64} << 20;
constexpr std::size_t kHeadroom = std::size_t{112} << 20;
// What a paste may keep of the memory it was refused.
constexpr std::ptrdiff_t kKept = std::ptrdiff_t{1} << 20;

// Ctrl+V into the editor: 「メモリが不足しています」 or nothing, and the
// address space that the paste took and kept, measured before the message
// box is built.
struct Paste {
    QString message;
    std::ptrdiff_t keptAddressSpace = 0;
};

Paste PasteByKey(PlainTextEditor& editor) {
    Paste paste;
    test::RunWithModals(
        [&] {
            const std::size_t before = test::AddressSpaceInUse();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(&editor, &press);
            paste.keptAddressSpace = static_cast<std::ptrdiff_t>(test::AddressSpaceInUse() - before);
            QCoreApplication::processEvents();
        },
        {[&paste](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) paste.message = box->text();
            qobject_cast<QDialog*>(modal)->reject();
        }});
    return paste;
}

// Another program holding kCharacters sevens on the clipboard while the
// returned object lives; none when it could not be started.
struct Owner {
    const char* name;
    std::function<std::shared_ptr<void>()> start;
};

void PrintTo(const Owner& owner, std::ostream* os) { *os << owner.name; }

class RefusedClipboardPaste : public testing::TestWithParam<Owner> {};

// In a child process: exit 0 when each of four pastes under the limit said
// so, left the text as it was and gave back its memory, and the paste once
// the limit was lifted pasted the text; else 10 times the refused paste's
// number (1 to 4) plus 1 without the message, 2 with the text changed, 3
// when memory stayed taken; 50 when the last paste did not paste the text.
TEST_P(RefusedClipboardPaste, GivesBackAllItTookAndSaysSoEachTime) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const std::shared_ptr<void> owner = GetParam().start();
    ASSERT_NE(owner, nullptr);
    const int result = test::RunInChildProcess([] {
        // One heap for every thread, before Qt's X11 and D-Bus threads start:
        // glibc would retry an allocation that failed in a new heap of 64
        // MiB, which stays, and it no longer takes the limit once a thread
        // has allocated.
        mallopt(M_ARENA_MAX, 1);
        test::ProgramInChild program;
        if (!QTest::qWaitForWindowExposed(&program.window())) return 100;
        PlainTextEditor* editor = program.editor();
        const QString before = QStringLiteral("41 42");
        editor->setPlainText(before);
        editor->setSelection(before.size(), before.size());

        if (!test::LimitAddressSpaceKeepingAPoolThread(kHeadroom)) return 101;
        const QString expected = QString::fromUtf8(kOutOfMemoryMessage.data(), static_cast<qsizetype>(kOutOfMemoryMessage.size()));
        for (int number = 1; number <= 4; ++number) {
            const Paste paste = PasteByKey(*editor);
            if (paste.message != expected) return 10 * number + 1;
            if (editor->toPlainText() != before) return 10 * number + 2;
            if (paste.keptAddressSpace > kKept) return 10 * number + 3;
        }
        if (!test::LiftAddressSpaceLimit()) return 102;
        const Paste paste = PasteByKey(*editor);
        return paste.message.isEmpty() && editor->toPlainText() == before + QString(kCharacters, u'7') ? 0 : 50;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 10 x the paste (1-4) + 1: no message, + 2: the text "
                            "changed, + 3: memory stayed taken; 50: the paste with memory did not paste";
}

// Two ways of sending much text in increments: xclip's, of a size it does
// not announce, in which the text grows until it is refused, and a Qt
// program's, whose announced size has it refused before the first.
INSTANTIATE_TEST_SUITE_P(
    Owners, RefusedClipboardPaste,
    testing::Values(Owner{"Xclip",
                          []() -> std::shared_ptr<void> {
                              auto owner = std::make_shared<test::XclipOwner>(std::string(kCharacters, '7'));
                              return owner->held() ? owner : nullptr;
                          }},
                    Owner{"QtProgram",
                          []() -> std::shared_ptr<void> {
                              auto owner = std::make_shared<test::ClipboardOwner>(std::vector{QString(kCharacters, u'7')});
                              return owner->own(0) ? owner : nullptr;
                          }}),
    [](const testing::TestParamInfo<Owner>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
