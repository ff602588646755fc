#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/BinaryOutputCommand.h"
#include "tests/support/TempDir.h"

namespace hexquill {

// Stands in for the main window: an editor with fixed lines, a message box
// that records its texts and a save dialog with a prepared answer.
class FakeWindow : public BinaryOutputWindow {
public:
    FakeWindow(std::vector<std::string> lines, std::optional<std::string> answer)
        : lines_(std::move(lines)), answer_(std::move(answer)) {}

    void ReadEditorLines(const LinesReader& read) const override {
        const std::vector<std::string_view> views(lines_.begin(), lines_.end());
        read(views);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> AskSaveFileName() override {
        ++dialogsOpened;
        return answer_;
    }

    std::vector<std::string> messages;
    int dialogsOpened = 0;

private:
    std::vector<std::string> lines_;
    std::optional<std::string> answer_;
};

class BinaryOutputCommandTest : public testing::Test {
protected:
    bool DirIsEmpty() const { return std::filesystem::is_empty(dir_.Path()); }

    test::TempDir dir_;
};

}  // namespace hexquill
