#include "conversion/BinaryOutputCommand.h"

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"

namespace hexquill {

std::string WriteErrorMessage(std::int32_t result) {
    return "Error! (" + std::to_string(result) + ")";
}

void RunBinaryOutputCommand(BinaryOutputWindow& window) {
    std::optional<std::string> digits;
    window.ReadEditorLines([&digits](std::span<const std::string_view> lines) {
        if (!lines.empty()) digits = CollectHexDigits(lines);
    });
    if (!digits) return;

    if (digits->size() % 2 != 0) {
        window.ShowMessage(std::string(kInvalidSizeMessage));
        return;
    }

    const std::optional<std::string> fileName = window.AskSaveFileName();
    if (!fileName) return;

    const std::int32_t result = WriteBinaryFile(*fileName, *digits);
    if (result < 0) window.ShowMessage(WriteErrorMessage(result));
}

}  // namespace hexquill
