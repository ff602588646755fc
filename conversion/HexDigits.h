#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hexquill {

// Keeps the hexadecimal digits of `text`, in order, with a to f made
// upper-case; everything else is dropped, line breaks included. Bytes of
// UTF-8 multi-byte characters are all 0x80 or more, and UTF-16 units of
// other characters are beyond Latin-1, so no other character counts.
std::string CollectHexDigits(std::string_view text);

// The same over UTF-16, the editor's own form, which saves a copy of the
// whole text into UTF-8.
std::string CollectHexDigits(std::u16string_view text);

// The digits of `pieces` taken in order as one text, as the editor keeps
// its text. A digit is a single unit, so none can be split between pieces.
std::string CollectHexDigits(std::span<const std::u16string_view> pieces);

}  // namespace hexquill
