#include "ui/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <new>
#include <signal.h>
#include <string>

#include "conversion/BinaryOutputCommand.h"
#include "ui/MainWindow.h"

// Resources in a static library are registered by hand; the macro must
// stand outside any namespace.
static void RegisterResources() {
    Q_INIT_RESOURCE(hexquill);
}

namespace hexquill {

namespace {

const QString kFormFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Where Qt's own translations are: the system's on Linux; on Windows, which
// has none, the copy built into the program.
QString QtTranslationsFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral(":/qt-translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Qt's own code does not free what it held when an allocation fails, but
// it can go on: the event is lost, the rest stays as it was.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        Q_EMIT outOfMemory();
        return false;
    }
}

void Application::reportOutOfMemoryIn(MainWindow& window) {
    // Queued from this thread too: the message waits until the event that
    // ran out is over.
    connect(
        this, &Application::outOfMemory, &window,
        [&window] { window.showMessage(std::string(kOutOfMemoryMessage)); }, Qt::QueuedConnection);
}

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Hexquill"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HEXQUILL_VERSION));
}

QString InstalledFormFamily() {
    QStringList families{kFormFamily};
    families += QFont::substitutes(kFormFamily);
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family)) return family;
    }
    return kFormFamily;
}

void PrepareApplication(QApplication& application) {
#ifdef SIGXFSZ
    // Past a file-size limit a write then fails with EFBIG, and into a FIFO
    // whose reader has gone with EPIPE, which reach the user as a failed
    // write; left as they are, the signals would end the program and lose
    // the text in the editor.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
    RegisterResources();
    NameApplication();
    QApplication::setDesktopFileName(QStringLiteral("org.hexquill.Hexquill"));

    // Japanese proportional gothic faces, so captions never fall back to a
    // face without Japanese glyphs.
    QFont::insertSubstitutions(kFormFamily, {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});

    // Qt's own dialogs in one language: sizes, dates and names as Japanese
    // as their captions, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QtTranslationsFolder())) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace hexquill
