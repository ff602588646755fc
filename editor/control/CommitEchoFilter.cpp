#include "editor/control/CommitEchoFilter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

namespace hexquill {

void CommitEchoFilter::expect(const QString& committed) {
    if (committed.isEmpty()) return;
    if (expected_.isEmpty()) QCoreApplication::instance()->installEventFilter(this);
    expected_ = committed;
}

bool CommitEchoFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        stop();
    } else if (event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<const QInputMethodEvent*>(event);
        // An empty event, the method clearing what it showed, is no input.
        if (input->commitString().isEmpty() && input->preeditString().isEmpty() && input->replacementLength() == 0 &&
            input->attributes().isEmpty()) {
            return false;
        }
        const bool repeat = input->commitString() == expected_ && input->preeditString().isEmpty() &&
                            input->replacementStart() == 0 && input->replacementLength() == 0;
        stop();
        if (repeat) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CommitEchoFilter::stop() {
    if (expected_.isEmpty()) return;
    expected_.clear();
    QCoreApplication::instance()->removeEventFilter(this);
}

}  // namespace hexquill
