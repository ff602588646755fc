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

char DigitOf(char c) {
    return kDigitOf[static_cast<std::uint8_t>(c)];
}

// Every unit beyond Latin-1 stands for a character that is no digit.
char DigitOf(char16_t c) {
    return c < kDigitOf.size() ? kDigitOf[c] : 0;
}

}  // namespace

template <typename Text>
std::size_t CountDigitsPortable(Text text) {
    std::size_t count = 0;
    for (const auto c : text) count += DigitOf(c) != 0;
    return count;
}

// Branch-free: every unit stores a byte, and only a digit moves the end on.
template <typename Text>
char* AppendDigitsPortable(Text text, char* out) {
    for (const auto c : text) {
        const char digit = DigitOf(c);
        *out = digit;
        out += digit != 0;
    }
    return out;
}

template std::size_t CountDigitsPortable(std::string_view);
template std::size_t CountDigitsPortable(std::u16string_view);
template char* AppendDigitsPortable(std::string_view, char*);
template char* AppendDigitsPortable(std::u16string_view, char*);

}  // namespace hexquill::kernels
