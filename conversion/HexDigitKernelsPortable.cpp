#include <array>
#include <cstdint>

#include "conversion/HexDigitKernels.h"

namespace hexquill::kernels {
namespace {

// For each byte value: 0x10 plus the digit's value, 0 for a byte that is not
// a digit.
constexpr std::array<std::uint8_t, 256> kDigitOf = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::uint8_t>(0x10 | (c - '0'));
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::uint8_t>(0x10 | (c - 'A' + 10));
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::uint8_t>(0x10 | (c - 'a' + 10));
    return table;
}();

std::uint8_t DigitOf(char c) {
    return kDigitOf[static_cast<std::uint8_t>(c)];
}

// Every unit beyond Latin-1 stands for a character that is no digit.
std::uint8_t DigitOf(char16_t c) {
    return c < kDigitOf.size() ? kDigitOf[c] : 0;
}

}  // namespace

template <typename Text>
std::size_t CountDigitsPortable(Text text) {
    std::size_t count = 0;
    for (const auto c : text) count += DigitOf(c) >> 4;
    return count;
}

// Branch-free: every unit stores a byte, and only a digit moves the end on.
template <typename Text>
std::uint8_t* AppendNibblesPortable(Text text, std::uint8_t* out) {
    for (const auto c : text) {
        const std::uint8_t digit = DigitOf(c);
        *out = digit & 0x0F;
        out += digit >> 4;
    }
    return out;
}

void PackNibblesPortable(const std::uint8_t* nibbles, std::size_t pairCount, std::uint8_t* out) {
    for (std::size_t i = 0; i < pairCount; ++i) out[i] = static_cast<std::uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
}

template std::size_t CountDigitsPortable(std::string_view);
template std::size_t CountDigitsPortable(std::u16string_view);
template std::uint8_t* AppendNibblesPortable(std::string_view, std::uint8_t*);
template std::uint8_t* AppendNibblesPortable(std::u16string_view, std::uint8_t*);

}  // namespace hexquill::kernels
