#include "conversion/BinaryOutputCommand.h"

#include <algorithm>
#include <new>
#include <vector>

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"

namespace hexquill {

std::string WriteErrorMessage(std::int32_t result) {
    return "Error! (" + std::to_string(result) + ")";
}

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

    const std::int32_t result = WriteBinaryFile(*fileName, digits);
    if (result < 0) window.showMessage(WriteErrorMessage(result));
}

}  // namespace hexquill
