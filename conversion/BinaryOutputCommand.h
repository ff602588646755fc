#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hexquill {

inline constexpr std::string_view kInvalidSizeMessage = "サイズが異常です";

// What the binary output command needs of the window that runs it.
class BinaryOutputWindow {
public:
    using LinesReader = std::function<void(std::span<const std::string_view> lines)>;

    virtual ~BinaryOutputWindow() = default;

    // Calls `read` once with the editor's lines in UTF-8, valid during the
    // call only; an empty editor has no lines.
    virtual void ReadEditorLines(const LinesReader& read) const = 0;

    // A modal message box with `text` (UTF-8) and one OK button.
    virtual void ShowMessage(const std::string& text) = 0;

    // Runs the modal save dialog: the full path (UTF-8) the user accepted,
    // or nothing when the dialog was cancelled.
    virtual std::optional<std::string> AskSaveFileName() = 0;
};

// The text shown for a negative result of WriteBinaryFile.
std::string WriteErrorMessage(std::int32_t result);

// Writes the hexadecimal digits of the window's editor into a file that the
// user chooses, telling the user of an odd digit count or a failed write.
void RunBinaryOutputCommand(BinaryOutputWindow& window);

}  // namespace hexquill
