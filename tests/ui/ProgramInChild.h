#pragma once

#include <QString>
#include <optional>

#include "editor/PlainTextEditor.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"

namespace hexquill::test {

// The program's application and main window as main() makes them, shown,
// for a child process that has no application yet: the window reports
// memory that ran out in any event as the program's does.
class ProgramInChild {
public:
    ProgramInChild() : application_(argc_, argv_) {
        PrepareApplication(application_);
        window_.emplace();
        application_.reportOutOfMemoryIn(*window_);
        window_->show();
    }

    MainWindow& window() { return *window_; }
    PlainTextEditor* editor() { return window_->findChild<PlainTextEditor*>(QStringLiteral("editor")); }

private:
    int argc_ = 1;
    char name_[9] = "hexquill";
    char* argv_[2] = {name_, nullptr};
    Application application_;
    std::optional<MainWindow> window_;
};

}  // namespace hexquill::test
