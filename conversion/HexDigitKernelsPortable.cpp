#include <array>
#include <cstdint>

#include "conversion/HexDigitKernels.h"

namespace hexquill::kernels {
namespace {

// Upper-case digit for each byte value, 0 for a byte that is not a digit.
constexpr std::array<char, 256> kDigitOf = [] {
    std::array<char, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<char>(c);
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<char>(c - 0x20);
    return table;
}();

}  // namespace

std::size_t CountDigitsPortable(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += kDigitOf[static_cast<std::uint8_t>(c)] != 0;
    return count;
}

// Branch-free: every byte is stored, and only a digit moves the end on.
char* AppendDigitsPortable(std::string_view text, char* out) {
    for (const char c : text) {
        const char digit = kDigitOf[static_cast<std::uint8_t>(c)];
        *out = digit;
        out += digit != 0;
    }
    return out;
}

}  // namespace hexquill::kernels
