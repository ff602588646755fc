// Stands in for ibus's portal on the session bus, as far as Qt's ibus
// plug-in uses it (with IBUS_USE_PORTAL set, the plug-in talks to the
// portal instead of the daemon's own bus): it hands out one input context
// and keeps where the plug-in last said the cursor is, for a test to ask
// (method Last on /cursor, interface org.hexquill.CursorLocation). It takes
// the portal's name, runs the command it is given while it serves the bus,
// and ends with the command's exit code.
//
// fake-ibus-portal COMMAND [ARGUMENT...]

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QRect>
#include <cstdio>

namespace {

const QString kContextPath = QStringLiteral("/org/freedesktop/IBus/InputContext_1");

class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus.Portal")

public Q_SLOTS:
    QDBusObjectPath CreateInputContext(const QString&) { return QDBusObjectPath(kContextPath); }
};

// What the plug-in calls on its input context; all but the cursor's place
// is taken and dropped.
class InputContext : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.IBus.InputContext")

public:
    QRect last;

public Q_SLOTS:
    bool ProcessKeyEvent(uint, uint, uint) { return false; }
    void SetCursorLocation(int x, int y, int w, int h) { last = QRect(x, y, w, h); }
    void FocusIn() {}
    void FocusOut() {}
    void Reset() {}
    void SetCapabilities(uint) {}
    void SetSurroundingText(const QDBusVariant&, uint, uint) {}
};

class CursorLocation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.hexquill.CursorLocation")

public:
    explicit CursorLocation(const InputContext& context) : context_(context) {}

public Q_SLOTS:
    QRect Last() const { return context_.last; }

private:
    const InputContext& context_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList command = QCoreApplication::arguments().mid(1);
    if (command.isEmpty()) {
        std::fprintf(stderr, "usage: fake-ibus-portal COMMAND [ARGUMENT...]\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    InputContext context;
    CursorLocation location(context);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/IBus"), &portal, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(kContextPath, &context, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/cursor"), &location, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.IBus"))) {
        std::fprintf(stderr, "fake-ibus-portal: cannot serve the session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 2;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&child, &QProcess::finished, &application, [&](int code, QProcess::ExitStatus status) {
        application.exit(status == QProcess::NormalExit ? code : 1);
    });
    QObject::connect(&child, &QProcess::errorOccurred, &application, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        std::fprintf(stderr, "fake-ibus-portal: cannot start %s\n", qPrintable(command.first()));
        application.exit(2);
    });
    const QString program = command.takeFirst();
    child.start(program, command);
    return application.exec();
}

#include "FakeIbusPortal.moc"
