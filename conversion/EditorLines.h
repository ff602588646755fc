#pragma once

#include <string_view>
#include <vector>

namespace hexquill {

// Splits an editor's text at its line breaks ('\n') the way a multi-line
// editor counts lines: empty text has no lines, and a trailing line break
// does not add an empty last line.
std::vector<std::string_view> SplitEditorLines(std::string_view text);

}  // namespace hexquill
