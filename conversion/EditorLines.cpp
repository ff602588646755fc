/*
 * Cuts text into views of the caller's characters, which must outlive the result.
 */
#include "conversion/EditorLines.h"

namespace hexquill {

std::vector<std::string_view> SplitEditorLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further break, `end` is npos and this takes the rest.
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace hexquill
