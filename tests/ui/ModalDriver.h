#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

#include "tests/support/QtPrinters.h"

namespace hexquill::test {

using ModalAction = std::function<void(QWidget* modal)>;

// Runs `trigger`, which may open modal dialogs one after another. Each
// dialog that opens is handed to the next of `actions`, from a timer inside
// the dialog's own event loop; a dialog beyond the actions is closed at once.
// A backstop closes whatever is still open after `backstop`, so a failing
// test can never hang. Returns the class names of the dialogs seen, in order.
std::vector<QString> RunWithModals(const std::function<void()>& trigger, std::vector<ModalAction> actions,
                                   std::chrono::milliseconds backstop = std::chrono::seconds(20));

}  // namespace hexquill::test
