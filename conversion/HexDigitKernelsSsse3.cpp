#include "conversion/HexDigitKernels.h"

#if HEXQUILL_HAS_X86_KERNELS

#include <array>
#include <bit>
#include <cstring>
#include <immintrin.h>

#include "conversion/HexDigitKernelsX86.h"

namespace hexquill::kernels {
namespace {

constexpr std::size_t kBlock = 16;

struct Classified {
    __m128i value;  // each digit's value; anything where there is no digit
    __m128i digit;  // 0xFF where the byte is a digit
};

// 0xFF where the unsigned byte is below `limit`.
__attribute__((target("ssse3"))) inline __m128i Below(__m128i value, int limit) {
    return _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(static_cast<char>(limit - 1))), value);
}

__attribute__((target("ssse3"))) inline Classified Classify(__m128i block) {
    const __m128i decimalValue = _mm_sub_epi8(block, _mm_set1_epi8('0'));
    const __m128i decimal = Below(decimalValue, 10);
    const __m128i letterValue = _mm_sub_epi8(_mm_or_si128(block, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i letter = Below(letterValue, 6);
    const __m128i value = _mm_or_si128(_mm_and_si128(decimal, decimalValue),
                                       _mm_and_si128(letter, _mm_add_epi8(letterValue, _mm_set1_epi8(10))));
    return {value, _mm_or_si128(decimal, letter)};
}

// Sixteen characters as bytes. A UTF-16 unit beyond 0xFF saturates to 0x00
// or 0xFF, neither of which is a digit.
__attribute__((target("ssse3"))) inline __m128i LoadBlock(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__attribute__((target("ssse3"))) inline __m128i LoadBlock(const char16_t* p) {
    return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
}

// The text's last 16 characters, which overlap blocks already done, with
// only the digits of its final `tail` characters marked: short of reading
// past the text, this keeps the ends of lines out of the unit-wise loop.
struct TailBlock {
    __m128i value;
    unsigned digits;
};
template <typename Char>
__attribute__((target("ssse3"))) inline TailBlock LastBlockTailMask(const Char* end, std::size_t tail) {
    const Classified block = Classify(LoadBlock(end - kBlock));
    const unsigned fresh = (0xFFFFu << (kBlock - tail)) & 0xFFFFu;
    return {block.value, static_cast<unsigned>(_mm_movemask_epi8(block.digit)) & fresh};
}

template <typename Text>
__attribute__((target("ssse3,popcnt"))) std::size_t CountDigitsInBlocks(Text text) {
    const auto* p = text.data();
    const auto* const end = p + text.size();
    std::size_t count = 0;
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const Classified block = Classify(LoadBlock(p));
        count += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm_movemask_epi8(block.digit))));
    }
    const std::size_t tail = static_cast<std::size_t>(end - p);
    if (tail == 0 || text.size() < kBlock) return count + CountDigitsPortable(Text(p, tail));
    return count + static_cast<std::size_t>(std::popcount(LastBlockTailMask(end, tail).digits));
}

template <typename Text>
__attribute__((target("ssse3"))) std::uint8_t* AppendNibblesInBlocks(Text text, std::uint8_t* out) {
    const auto* p = text.data();
    const auto* const end = p + text.size();
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const Classified block = Classify(LoadBlock(p));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block.digit));
        if (mask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.value);
            out += kBlock;
        } else if (mask != 0) {
            out = x86::StoreGathered(block.value, mask & 0xFF, out);
            out = x86::StoreGathered(_mm_srli_si128(block.value, 8), mask >> 8, out);
        }
    }
    const std::size_t tail = static_cast<std::size_t>(end - p);
    if (tail == 0 || text.size() < kBlock) return AppendNibblesPortable(Text(p, tail), out);
    const TailBlock last = LastBlockTailMask(end, tail);
    out = x86::StoreGathered(last.value, last.digits & 0xFF, out);
    return x86::StoreGathered(_mm_srli_si128(last.value, 8), last.digits >> 8, out);
}

}  // namespace

bool CpuHasSsse3() {
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}

// GCC ignores the target of a template whose first declaration lacks one,
// and 32-bit x86 has no SSE to fall back on: the exported templates only
// hand over to the ones above.
template <typename Text>
std::size_t CountDigitsSsse3(Text text) {
    return CountDigitsInBlocks(text);
}

template <typename Text>
std::uint8_t* AppendNibblesSsse3(Text text, std::uint8_t* out) {
    return AppendNibblesInBlocks(text, out);
}

__attribute__((target("ssse3"))) void PackNibblesSsse3(const std::uint8_t* nibbles, std::size_t pairCount,
                                                       std::uint8_t* out) {
    // Each 16-bit lane becomes its first byte times 16 plus its second.
    const __m128i weights = _mm_set1_epi16(0x0110);
    std::size_t i = 0;
    for (; pairCount - i >= kBlock; i += kBlock) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles + 2 * i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nibbles + 2 * i + kBlock));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_maddubs_epi16(first, weights), _mm_maddubs_epi16(second, weights)));
    }
    PackNibblesPortable(nibbles + 2 * i, pairCount - i, out + i);
}

template std::size_t CountDigitsSsse3(std::string_view);
template std::size_t CountDigitsSsse3(std::u16string_view);
template std::uint8_t* AppendNibblesSsse3(std::string_view, std::uint8_t*);
template std::uint8_t* AppendNibblesSsse3(std::u16string_view, std::uint8_t*);

}  // namespace hexquill::kernels

#endif
