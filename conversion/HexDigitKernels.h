#pragma once

#include <cstddef>
#include <string_view>

// The inner loops of CollectHexDigits, one set per instruction set, each
// for both kinds of text: UTF-8 bytes (std::string_view) and UTF-16 units as
// an editor holds them (std::u16string_view). Each set must agree unit for
// unit with the portable one.
namespace hexquill::kernels {

// Number of hexadecimal digits in `text`.
template <typename Text>
std::size_t CountDigitsPortable(Text text);

// Stores the digits of `text`, upper-cased, from `out` on and returns the
// end of what it stored. May write up to kAppendSlack bytes past that end.
template <typename Text>
char* AppendDigitsPortable(Text text, char* out);

#if defined(__x86_64__) || defined(__i386__)
#define HEXQUILL_HAS_SSSE3_KERNELS 1
// SSSE3 and POPCNT, which every x86 processor of the last fifteen years has.
bool CpuHasSsse3();
template <typename Text>
std::size_t CountDigitsSsse3(Text text);
template <typename Text>
char* AppendDigitsSsse3(Text text, char* out);
#endif

inline constexpr std::size_t kAppendSlack = 16;

}  // namespace hexquill::kernels
