#pragma once

#include <string>
#include <string_view>

#include "conversion/HexDigits.h"

namespace hexquill::test {

// The digit rule written as plainly as possible, to check the fast code by.
inline std::string ReferenceDigits(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) digits.push_back(c);
        if (c >= 'a' && c <= 'f') digits.push_back(static_cast<char>(c - 0x20));
    }
    return digits;
}

// The digits that `digits` holds, written out: "0" to "9" and "A" to "F".
inline std::string DigitsOf(const HexDigits& digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < digits.digitCount(); ++i) {
        const std::uint8_t byte = digits.bytes()[i / 2];
        text.push_back(kDigits[i % 2 == 0 ? byte >> 4 : byte & 0x0F]);
    }
    return text;
}

}  // namespace hexquill::test
