// A screen reader's calls through Qt's own AT-SPI bridge, over the
// accessibility bus, as Orca makes them: a call that Qt cannot find the
// memory for, before the editor sees it, is said as out of memory and the
// program goes on.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMessageBox>
#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "conversion/BinaryOutputCommand.h"
#include "editor/PlainTextEditor.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ProgramInChild.h"

namespace hexquill {
namespace {

// Room for the message box and the bridge's replies, and far from the
// 4 GiB that a length near 2^31 asks for.
constexpr std::size_t kHeadroom = std::size_t{512} << 20;

// Runs the events until `done` or for at most 20 seconds.
bool ProcessEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The accessibility bus, which the session bus starts on demand through
// at-spi2-core's launcher, as a screen reader's first call does.
QString AccessibilityBusAddress() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

// This process's bridge on the accessibility bus, once it has connected:
// the name there of the connection that is neither `reader` nor another
// process's.
QString BridgeName(const QDBusConnection& reader) {
    QString bridge;
    ProcessEventsUntil([&] {
        const QStringList names = reader.interface()->registeredServiceNames().value();
        for (const QString& name : names) {
            if (name.startsWith(u':') && name != reader.baseService() &&
                reader.interface()->servicePid(name).value() == static_cast<uint>(::getpid())) {
                bridge = name;
            }
        }
        return !bridge.isEmpty();
    });
    return bridge;
}

// A screen reader's reader of one object: the editor, found as the bridge names it.
class ScreenReader {
public:
    ScreenReader(const QDBusConnection& bus, QString bridge, QWidget* object)
        : bus_(bus),
          bridge_(std::move(bridge)),
          path_(QStringLiteral("/org/a11y/atspi/accessible/") +
                QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)))) {}

    // EditableText.InsertText, waited for while the events run, as the
    // bridge answers on the program's event loop. True when it succeeded.
    bool insertText(int position, const QString& text, int length) {
        QDBusMessage call = QDBusMessage::createMethodCall(bridge_, path_, QStringLiteral("org.a11y.atspi.EditableText"),
                                                           QStringLiteral("InsertText"));
        call << position << text << length;
        const QDBusPendingCall pending = bus_.asyncCall(call);
        return ProcessEventsUntil([&] { return pending.isFinished(); }) && !pending.isError();
    }

private:
    QDBusConnection bus_;
    QString bridge_;
    QString path_;
};

// Qt's bridge pads the text to the length asked before the editor sees it:
// under an address-space limit, its allocation fails inside Qt's handling
// of the call. In a child process: exit 0 when the message was said, the
// text stayed as it was and the bridge then still inserted; 1 without the
// message, 2 with the text changed, 3 when the bridge answered no more;
// 10 to 12 when the bridge could not be reached before the limit.
TEST(ScreenReader, InsertThatCannotGetItsMemoryIsSaidAndTheProgramGoesOn) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const int result = test::RunInChildProcess([] {
        test::ProgramInChild program;
        PlainTextEditor* editor = program.editor();
        editor->setPlainText(QStringLiteral("41 42"));

        const QString address = AccessibilityBusAddress();
        if (address.isEmpty()) return 10;
        const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("reader"));
        const QString bridge = BridgeName(bus);
        if (bridge.isEmpty()) return 11;
        ScreenReader reader(bus, bridge, editor);
        if (!reader.insertText(0, QStringLiteral("4"), 1) || editor->toPlainText() != QStringLiteral("441 42")) return 12;

        if (!test::LimitAddressSpace(kHeadroom)) return 100;
        QString message;
        test::RunWithModals(
            [&] {
                reader.insertText(0, QStringLiteral("A"), INT_MAX);
                QCoreApplication::processEvents();
            },
            {[&message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) message = box->text();
                qobject_cast<QDialog*>(modal)->reject();
            }});
        if (message != QString::fromUtf8(kOutOfMemoryMessage.data(), static_cast<qsizetype>(kOutOfMemoryMessage.size()))) {
            return 1;
        }
        if (editor->toPlainText() != QStringLiteral("441 42")) return 2;
        return reader.insertText(0, QStringLiteral("4"), 1) && editor->toPlainText() == QStringLiteral("4441 42") ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 1: no message; 2: the text changed; 3: the bridge answered no "
                            "more; 10-12: the bridge could not be reached";
}

}  // namespace
}  // namespace hexquill
