#pragma once

// Another program holding text on the X clipboard: a process of its own
// with a Qt application of its own, as a paste from another program finds
// it. Made before this process connects to the display, which a forked
// process must not share.

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QString>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hexquill::test {

class ClipboardOwner {
public:
    // Takes nothing yet: own() picks the text.
    explicit ClipboardOwner(const std::vector<QString>& texts) {
        int commands[2];
        int replies[2];
        if (::pipe(commands) != 0 || ::pipe(replies) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(commands[1]);
            ::close(replies[0]);
            Own(texts, commands[0], replies[1]);
        }
        ::close(commands[0]);
        ::close(replies[1]);
        commands_ = commands[1];
        replies_ = replies[0];
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    ~ClipboardOwner() {
        ::close(commands_);
        ::close(replies_);
        ::waitpid(pid_, nullptr, 0);
    }

    // The owner takes the clipboard anew with texts[index]; true once it
    // holds it.
    bool own(std::size_t index) {
        const char byte = static_cast<char>(index);
        char answer = 0;
        return ::write(commands_, &byte, 1) == 1 && ::read(replies_, &answer, 1) == 1;
    }

private:
    // In the owner: a byte on `commands` picks the text, answered by the
    // same byte once the clipboard holds it; the owner ends when
    // `commands` is closed.
    [[noreturn]] static void Own(const std::vector<QString>& texts, int commands, int replies) {
        int argc = 1;
        char name[] = "clipboard-owner";
        char* argv[] = {name, nullptr};
        QGuiApplication application(argc, argv);
        QSocketNotifier notifier(commands, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            char index = 0;
            if (::read(commands, &index, 1) != 1) {
                QCoreApplication::quit();
                return;
            }
            QGuiApplication::clipboard()->setText(texts[static_cast<std::size_t>(index)]);
            if (::write(replies, &index, 1) != 1) QCoreApplication::quit();
        });
        QGuiApplication::exec();
        std::_Exit(0);
    }

    pid_t pid_ = -1;
    int commands_ = -1;
    int replies_ = -1;
};

}  // namespace hexquill::test
