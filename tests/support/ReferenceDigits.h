#pragma once

#include <string>
#include <string_view>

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

}  // namespace hexquill::test
