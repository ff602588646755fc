#include "tests/ui/ModalDriver.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace hexquill::test {

std::vector<QString> RunWithModals(const std::function<void()>& trigger, std::vector<ModalAction> actions,
                                   std::chrono::milliseconds backstop) {
    std::deque<ModalAction> pending(actions.begin(), actions.end());
    std::vector<QString> seen;
    QPointer<QWidget> current;

    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == current || !modal->isVisible()) return;
        current = modal;
        seen.push_back(QString::fromLatin1(modal->metaObject()->className()));
        if (pending.empty()) {
            modal->close();
            return;
        }
        const ModalAction act = pending.front();
        pending.pop_front();
        act(modal);
    });

    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] {
        ADD_FAILURE() << "a modal dialog was still open at the backstop";
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });

    poll.start();
    stop.start(backstop);
    trigger();
    poll.stop();
    stop.stop();
    return seen;
}

}  // namespace hexquill::test
