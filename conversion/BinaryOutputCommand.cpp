#include "conversion/BinaryOutputCommand.h"

#include <new>

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"

namespace hexquill {

std::string WriteErrorMessage(std::int32_t result) {
    return "Error! (" + std::to_string(result) + ")";
}

void RunBinaryOutputCommand(BinaryOutputWindow& window) {
    const std::u16string_view text = window.editorText();
    if (text.empty()) return;
    std::string digits;
    try {
        digits = CollectHexDigits(text);
    } catch (const std::bad_alloc&) {
        window.showMessage(std::string(kOutOfMemoryMessage));
        return;
    }

    if (digits.size() % 2 != 0) {
        window.showMessage(std::string(kInvalidSizeMessage));
        return;
    }

    const std::optional<std::string> fileName = window.askSaveFileName();
    if (!fileName) return;

    const std::int32_t result = WriteBinaryFile(*fileName, digits);
    if (result < 0) window.showMessage(WriteErrorMessage(result));
}

}  // namespace hexquill
