#pragma once

#include <cstddef>
#include <string_view>

// The inner loops of CollectHexDigits, one set per instruction set. Each
// pair must agree byte for byte with the other.
namespace hexquill::kernels {

// Number of hexadecimal digits in `text`.
std::size_t CountDigitsPortable(std::string_view text);

// Stores the digits of `text`, upper-cased, from `out` on and returns the
// end of what it stored. May write up to kAppendSlack bytes past that end.
char* AppendDigitsPortable(std::string_view text, char* out);

#if defined(__x86_64__) || defined(__i386__)
#define HEXQUILL_HAS_SSSE3_KERNELS 1
// SSSE3 and POPCNT, which every x86 processor of the last fifteen years has.
bool CpuHasSsse3();
std::size_t CountDigitsSsse3(std::string_view text);
char* AppendDigitsSsse3(std::string_view text, char* out);
#endif

inline constexpr std::size_t kAppendSlack = 16;

}  // namespace hexquill::kernels
