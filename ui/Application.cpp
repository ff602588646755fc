#include "ui/Application.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>
#include <atomic>
#include <cerrno>
#include <new>
#include <signal.h>
#include <string>
#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "conversion/BinaryOutputCommand.h"
#include "ui/MainWindow.h"

// Resources in a static library are registered by hand; the macro must
// stand outside any namespace.
static void RegisterResources() {
    Q_INIT_RESOURCE(hexquill);
#ifndef Q_OS_WIN
    Q_INIT_RESOURCE(fonts);
#endif
}

namespace hexquill {

namespace {

const QString kFormFamily = QStringLiteral("ＭＳ Ｐゴシック");
const QString kIpaPGothic = QStringLiteral("IPAPGothic");
const QString kNotoSansCjkJp = QStringLiteral("Noto Sans CJK JP");
// Linux only: Windows has the forms' own face.
const QString kFullWidthFormsFamily = QStringLiteral("Hexquill Full-Width Forms");

// The faces that stand in for the forms' one, first to last. IPAPGothic
// draws full-width digits and letters as narrow as ASCII ones, ４ as 4,
// though only ASCII digits count: a face of our own draws them one em wide
// before it, with IPAPGothic's metrics, so that nothing else changes. Noto
// Sans CJK JP draws them wide itself.
QStringList StandInFamilies() {
    if (QFontDatabase::hasFamily(kIpaPGothic)) return {kFullWidthFormsFamily, kIpaPGothic};
    return {kNotoSansCjkJp};
}

// Where Qt's own translations are: the system's on Linux; on Windows, which
// has none, the copy built into the program.
QString QtTranslationsFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral(":/qt-translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

#ifndef Q_OS_WIN
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Where the signal handler tells the event loop; -1 while nowhere.
std::atomic<int> gTerminationWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// Only what a signal handler may do: one byte into the socket, which never
// waits. A full socket already holds the news.
void TellEventLoop(int) {
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(gTerminationWriteEnd.load(), &byte, 1);
    errno = savedErrno;
}
#endif

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() {
#ifndef Q_OS_WIN
    // The signals end the program at once again before the socket goes, so
    // that no handler writes into a descriptor that another file may get.
    for (const int number : caughtSignals_) ::signal(number, SIG_DFL);
    gTerminationWriteEnd = -1;
    delete terminationNotifier_;
    for (const int end : terminationEnds_) {
        if (end >= 0) ::close(end);
    }
#endif
}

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

#ifndef Q_OS_WIN
// The handlers only wake the event loop through a socket pair; the loop
// does the closing. Without the pair, the signals end the program at once,
// as they did.
void Application::closeOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, terminationEnds_) != 0) return;
    terminationNotifier_ = new QSocketNotifier(terminationEnds_[0], QSocketNotifier::Read, this);
    connect(terminationNotifier_, &QSocketNotifier::activated, this, &Application::closeForTermination);
    gTerminationWriteEnd = terminationEnds_[1];

    struct sigaction tell {};
    tell.sa_handler = TellEventLoop;
    sigemptyset(&tell.sa_mask);
    tell.sa_flags = SA_RESTART;
    for (const int number : kTerminationSignals) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        if (::sigaction(number, &tell, nullptr) == 0) caughtSignals_.push_back(number);
    }
}

void Application::closeForTermination() {
    char bytes[64];
    while (::read(terminationEnds_[0], bytes, sizeof bytes) > 0) {
    }
    // As their close boxes do: a window still writing closes once the write
    // is over, and its closing ends the program then.
    const auto mainWindows = [] {
        QWidgetList windows;
        for (QWidget* widget : topLevelWidgets()) {
            if (widget->windowType() == Qt::Window && widget->isVisible()) windows.append(widget);
        }
        return windows;
    };
    for (QWidget* window : mainWindows()) window->close();
    if (!mainWindows().isEmpty()) return;
    // A menu or dialog left open would keep its event loop, and so the
    // program, waiting for an answer that nobody gives: a desktop that logs
    // out waits only so long.
    QWidget* last = nullptr;
    while (QWidget* open = activePopupWidget() ? activePopupWidget() : activeModalWidget()) {
        if (open == last) break;  // one that will not close
        last = open;
        if (auto* dialog = qobject_cast<QDialog*>(open)) {
            dialog->reject();
        } else {
            open->close();
        }
    }
}
#endif

void NameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("Hexquill"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HEXQUILL_VERSION));
}

QStringList InstalledFormFamilies() {
    if (QFontDatabase::hasFamily(kFormFamily)) return {kFormFamily};
    QStringList families = StandInFamilies();
    families.removeIf([](const QString& family) { return !QFontDatabase::hasFamily(family); });
    if (families.isEmpty()) return {kFormFamily};
    return families;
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

#ifndef Q_OS_WIN
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/hexquill-fullwidth-forms.ttf"));
#endif
    // For the forms that name the face, as the version dialog does: Japanese
    // proportional gothic faces, so captions never fall back to a face
    // without Japanese glyphs.
    QFont::insertSubstitutions(kFormFamily, StandInFamilies());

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
