#pragma once

#include <QApplication>
#include <QStringList>
#include <vector>

class QSocketNotifier;

namespace hexquill {

class MainWindow;

// Qt's application, made to end only as the window's close box ends it:
// an event whose handling runs out of memory (std::bad_alloc, in Qt's code
// or ours) ends there, and outOfMemory() is emitted; and where there are
// signals, those that ask a program to end reach the event loop instead.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    // From now on `window` says 「メモリが不足しています」 when an event ran
    // out of memory, once that event is over.
    void reportOutOfMemoryIn(MainWindow& window);

#ifndef Q_OS_WIN
    // From now on SIGTERM, SIGHUP and SIGINT (a desktop logging out, a
    // terminal hanging up or Ctrl+C) end the program as the main window's
    // close box does, once the event loop has them: never inside a write,
    // and no dialog left open keeps the program waiting for an answer. A
    // signal that the program was started to ignore (nohup) stays ignored.
    void closeOnTerminationSignals();
#endif

    bool notify(QObject* receiver, QEvent* event) override;

Q_SIGNALS:
    void outOfMemory();

private:
#ifndef Q_OS_WIN
    void closeForTermination();

    QSocketNotifier* terminationNotifier_ = nullptr;
    int terminationEnds_[2] = {-1, -1};
    std::vector<int> caughtSignals_;
#endif
};

// Gives the application its title and version, makes the forms' font
// available where the system lacks it, and puts Qt's own dialog texts into
// Japanese to match the rest of the interface. A file-size limit no longer
// ends the process: writes past it fail instead.
void PrepareApplication(QApplication& application);

// The application's name and version alone, for answers without a window.
void NameApplication();

// The forms' face, "ＭＳ Ｐゴシック", where it is installed, or else the
// installed faces that stand in for it, the first drawing what it has. Named
// outright, the faces have no substitutes, which Qt would look up as well.
QStringList InstalledFormFamilies();

}  // namespace hexquill
