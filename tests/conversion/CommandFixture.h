#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/BinaryOutputCommand.h"
#include "tests/support/TempDir.h"

namespace hexquill {

// Stands in for the main window: an editor with a fixed text, kept in one
// piece or in the pieces given, a message box that records its texts and a
// save dialog with a prepared answer.
class FakeWindow : public BinaryOutputWindow {
public:
    FakeWindow(std::u16string text, std::optional<std::string> answer) : answer_(std::move(answer)) {
        pieces_.push_back(std::move(text));
    }
    FakeWindow(std::vector<std::u16string> pieces, std::optional<std::string> answer)
        : pieces_(std::move(pieces)), answer_(std::move(answer)) {}

    std::vector<std::u16string_view> editorText() const override { return {pieces_.begin(), pieces_.end()}; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> askSaveFileName() override {
        ++dialogsOpened;
        return answer_;
    }
    void waitForWrite(WriteProgress& write) override {
        while (!write.finished()) {
            if (onWaiting) onWaiting(write);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Called again and again while a write is under way.
    std::function<void(WriteProgress&)> onWaiting;
    std::vector<std::string> messages;
    int dialogsOpened = 0;

private:
    std::vector<std::u16string> pieces_;
    std::optional<std::string> answer_;
};

}  // namespace hexquill
