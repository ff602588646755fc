#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hexquill {

// Keeps the hexadecimal digits of `lines`, byte by byte and in order, with
// a to f made upper-case; every other byte is dropped. Bytes of UTF-8
// multi-byte characters are all 0x80 or more, so they never count as digits.
std::string CollectHexDigits(std::span<const std::string_view> lines);

}  // namespace hexquill
