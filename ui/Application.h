#pragma once

#include <QApplication>

class QString;

namespace hexquill {

class MainWindow;

// Qt's application, made to go on where Qt's would end the program: an
// event whose handling runs out of memory (std::bad_alloc, in Qt's code or
// ours) ends there, and outOfMemory() is emitted.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // From now on `window` says 「メモリが不足しています」 when an event ran
    // out of memory, once that event is over.
    void reportOutOfMemoryIn(MainWindow& window);

    bool notify(QObject* receiver, QEvent* event) override;

Q_SIGNALS:
    void outOfMemory();
};

// Gives the application its title and version, makes the forms' font
// available where the system lacks it, and puts Qt's own dialog texts into
// Japanese to match the rest of the interface. A file-size limit no longer
// ends the process: writes past it fail instead.
void PrepareApplication(QApplication& application);

// The application's name and version alone, for answers without a window.
void NameApplication();

// The forms' face, "ＭＳ Ｐゴシック", where it is installed, or else the first
// installed face that stands in for it. Named outright, the face has no
// substitutes: the first time a font with substitutes is used, Qt has
// fontconfig sort every installed face to find fallbacks, a few
// milliseconds the window need not wait for.
QString InstalledFormFamily();

}  // namespace hexquill
