#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The inner loops of CollectHexDigits, one set per instruction set, each
// for both kinds of text: UTF-8 bytes (std::string_view) and UTF-16 units as
// an editor holds them (std::u16string_view). Each set must agree unit for
// unit with the portable one.
namespace hexquill::kernels {

// Number of hexadecimal digits in `text`.
template <typename Text>
std::size_t CountDigitsPortable(Text text);

// Stores the value (0 to 15) of each digit of `text`, one a byte, from `out`
// on and returns the end of what it stored. May write up to kAppendSlack
// bytes past that end.
template <typename Text>
std::uint8_t* AppendNibblesPortable(Text text, std::uint8_t* out);

// Joins `pairCount` pairs of values into bytes, the first of each pair the
// high half. Writes exactly `pairCount` bytes.
void PackNibblesPortable(const std::uint8_t* nibbles, std::size_t pairCount, std::uint8_t* out);

#if defined(__x86_64__) || defined(__i386__)
#define HEXQUILL_HAS_X86_KERNELS 1
// SSSE3 and POPCNT, which every x86 processor of the last fifteen years has.
bool CpuHasSsse3();
template <typename Text>
std::size_t CountDigitsSsse3(Text text);
template <typename Text>
std::uint8_t* AppendNibblesSsse3(Text text, std::uint8_t* out);
void PackNibblesSsse3(const std::uint8_t* nibbles, std::size_t pairCount, std::uint8_t* out);

// AVX2, with SSSE3 and POPCNT beside it.
bool CpuHasAvx2();
template <typename Text>
std::size_t CountDigitsAvx2(Text text);
template <typename Text>
std::uint8_t* AppendNibblesAvx2(Text text, std::uint8_t* out);
void PackNibblesAvx2(const std::uint8_t* nibbles, std::size_t pairCount, std::uint8_t* out);
#endif

inline constexpr std::size_t kAppendSlack = 16;

}  // namespace hexquill::kernels
