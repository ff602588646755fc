// Stands in for Qt's ibus plug-in and the ibus daemon behind it, as they
// were seen to act with mozc: asked to commit, or clicked in the
// composition, the plug-in commits what it composes itself and resets the
// method; the daemon then commits the same text once more, a moment later,
// to whatever has the focus by then. A test composes through the property
// "replayedInputMethod" of the application.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>
#include <utility>

namespace {

void SendCommit(const QString& text) {
    QObject* input = QGuiApplication::focusObject();
    if (input == nullptr) return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(input, &commit);
}

class ReplayedIbus : public QPlatformInputContext {
    Q_OBJECT

public:
    ReplayedIbus() { qApp->setProperty("replayedInputMethod", QVariant::fromValue<QObject*>(this)); }

    bool isValid() const override { return true; }

    Q_INVOKABLE void compose(const QString& text) {
        composing_ = text;
        QInputMethodEvent compose(text, {{QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()}});
        if (QObject* input = QGuiApplication::focusObject()) QCoreApplication::sendEvent(input, &compose);
    }

    void commit() override {
        if (!composing_.isEmpty()) SendCommit(composing_);
        reset();
    }

    void reset() override {
        if (composing_.isEmpty()) return;
        QMetaObject::invokeMethod(
            this, [repeated = std::exchange(composing_, QString())] { SendCommit(repeated); }, Qt::QueuedConnection);
    }

    void invokeAction(QInputMethod::Action action, int) override {
        if (action == QInputMethod::Click) commit();
    }

private:
    QString composing_;
};

class ReplayedIbusPlugin : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "replayed-ibus.json")

public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override {
        return key == QLatin1String("replayedibus") ? new ReplayedIbus : nullptr;
    }
};

}  // namespace

#include "ReplayedIbus.moc"
