#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WriteProgress.h"

namespace hexquill {

inline constexpr std::string_view kInvalidSizeMessage = "サイズが異常です";
// Shown when the memory for an edit or for the output cannot be had.
inline constexpr std::string_view kOutOfMemoryMessage = "メモリが不足しています";

// What the binary output command needs of the window that runs it.
class BinaryOutputWindow {
public:
    virtual ~BinaryOutputWindow() = default;

    // The editor's whole text, as the pieces it is kept in, in order;
    // valid until the editor next changes.
    virtual std::vector<std::u16string_view> editorText() const = 0;

    // A modal message box with `text` (UTF-8) and one OK button.
    virtual void showMessage(const std::string& text) = 0;

    // Runs the modal save dialog: the full path (UTF-8) the user accepted,
    // or nothing when the dialog was cancelled.
    virtual std::optional<std::string> askSaveFileName() = 0;

    // Returns once `write`, which runs on a thread of its own, has finished:
    // meanwhile the window stays modal but answers, may show how far the
    // write has got, and may cancel it.
    virtual void waitForWrite(WriteProgress& write) = 0;
};

// The text shown for a negative result of WriteBinaryFile.
std::string WriteErrorMessage(std::int32_t result);

// Writes the hexadecimal digits of the window's editor into a file that the
// user chooses, telling the user of an odd digit count, a failed or
// cancelled write, or too little memory to collect the digits (then no file
// is touched). An empty editor does nothing at all. The write runs on a
// thread of its own while the window waits for it.
void RunBinaryOutputCommand(BinaryOutputWindow& window);

}  // namespace hexquill
