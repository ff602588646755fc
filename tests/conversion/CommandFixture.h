#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/BinaryOutputCommand.h"
#include "tests/support/TempDir.h"

namespace hexquill {

// Stands in for the main window: an editor with a fixed text, a message box
// that records its texts and a save dialog with a prepared answer.
class FakeWindow : public BinaryOutputWindow {
public:
    FakeWindow(std::u16string text, std::optional<std::string> answer)
        : text_(std::move(text)), answer_(std::move(answer)) {}

    std::u16string_view editorText() const override { return text_; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> askSaveFileName() override {
        ++dialogsOpened;
        return answer_;
    }

    std::vector<std::string> messages;
    int dialogsOpened = 0;

private:
    std::u16string text_;
    std::optional<std::string> answer_;
};

}  // namespace hexquill
