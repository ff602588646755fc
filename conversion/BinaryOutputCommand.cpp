#include "conversion/BinaryOutputCommand.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"

namespace hexquill {

std::string WriteErrorMessage(std::int32_t result) {
    return "Error! (" + std::to_string(result) + ")";
}

namespace {

// The write on a thread of its own while the window waits; where no thread
// can be had, on this one, as it always was.
std::int32_t WriteWhileTheWindowWaits(BinaryOutputWindow& window, const std::string& fileName,
                                      const HexDigits& digits) {
    WriteProgress progress(digits.digitCount() / 2);
    std::int32_t result = kWriteFailed;
    const auto write = [&] {
        result = WriteBinaryFile(fileName, digits, progress);
        progress.finish();
    };
    std::thread writer;
    try {
        writer = std::thread(write);
    } catch (const std::system_error&) {
        write();
    } catch (const std::bad_alloc&) {
        write();
    }
    window.waitForWrite(progress);
    if (writer.joinable()) writer.join();
    return result;
}

}  // namespace

void RunBinaryOutputCommand(BinaryOutputWindow& window) {
    HexDigits digits;
    try {
        // The list of pieces takes memory too, the more the longer the
        // text has been edited.
        const std::vector<std::u16string_view> pieces = window.editorText();
        if (std::ranges::all_of(pieces, [](std::u16string_view piece) { return piece.empty(); })) return;
        digits = CollectHexDigits(pieces);
    } catch (const std::bad_alloc&) {
        window.showMessage(std::string(kOutOfMemoryMessage));
        return;
    }

    if (digits.digitCount() % 2 != 0) {
        window.showMessage(std::string(kInvalidSizeMessage));
        return;
    }

    const std::optional<std::string> fileName = window.askSaveFileName();
    if (!fileName) return;

    const std::int32_t result = WriteWhileTheWindowWaits(window, *fileName, digits);
    if (result < 0) window.showMessage(WriteErrorMessage(result));
}

}  // namespace hexquill
