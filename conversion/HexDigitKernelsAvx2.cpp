#include "conversion/HexDigitKernels.h"

#if HEXQUILL_HAS_X86_KERNELS

#include <bit>
#include <immintrin.h>

#include "conversion/HexDigitKernelsX86.h"

// Blocks of 32 characters; what is left of a text after them goes to the
// SSSE3 kernels.
namespace hexquill::kernels {
namespace {

constexpr std::size_t kBlock = 32;

struct Classified {
    __m256i value;  // each digit's value; anything where there is no digit
    __m256i digit;  // 0xFF where the byte is a digit
};

// 0xFF where the unsigned byte is below `limit`.
__attribute__((target("avx2"))) inline __m256i Below(__m256i value, int limit) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(value, _mm256_set1_epi8(static_cast<char>(limit - 1))), value);
}

__attribute__((target("avx2"))) inline Classified Classify(__m256i block) {
    const __m256i decimalValue = _mm256_sub_epi8(block, _mm256_set1_epi8('0'));
    const __m256i decimal = Below(decimalValue, 10);
    const __m256i letterValue = _mm256_sub_epi8(_mm256_or_si256(block, _mm256_set1_epi8(0x20)), _mm256_set1_epi8('a'));
    const __m256i letter = Below(letterValue, 6);
    const __m256i value = _mm256_or_si256(_mm256_and_si256(decimal, decimalValue),
                                          _mm256_and_si256(letter, _mm256_add_epi8(letterValue, _mm256_set1_epi8(10))));
    return {value, _mm256_or_si256(decimal, letter)};
}

// 32 characters as bytes, in order. A UTF-16 unit beyond 0xFF saturates to
// 0x00 or 0xFF, neither of which is a digit; packing works within each
// 128-bit lane, so the quarters are put back in order.
__attribute__((target("avx2"))) inline __m256i LoadBlock(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline __m256i LoadBlock(const char16_t* p) {
    const __m256i packed = _mm256_packus_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)));
    return _mm256_permute4x64_epi64(packed, 0xD8);
}

__attribute__((target("avx2"))) inline unsigned DigitMask(const Classified& block) {
    return static_cast<unsigned>(_mm256_movemask_epi8(block.digit));
}

template <typename Text>
__attribute__((target("avx2,popcnt"))) std::size_t CountDigitsInBlocks(Text text) {
    const auto* p = text.data();
    const auto* const end = p + text.size();
    std::size_t count = 0;
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        count += static_cast<std::size_t>(std::popcount(DigitMask(Classify(LoadBlock(p)))));
    }
    return count + CountDigitsSsse3(Text(p, static_cast<std::size_t>(end - p)));
}

template <typename Text>
__attribute__((target("avx2"))) std::uint8_t* AppendNibblesInBlocks(Text text, std::uint8_t* out) {
    const auto* p = text.data();
    const auto* const end = p + text.size();
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const Classified block = Classify(LoadBlock(p));
        const unsigned mask = DigitMask(block);
        if (mask == 0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), block.value);
            out += kBlock;
        } else if (mask != 0) {
            const __m128i low = _mm256_castsi256_si128(block.value);
            const __m128i high = _mm256_extracti128_si256(block.value, 1);
            out = x86::StoreGathered(low, mask & 0xFF, out);
            out = x86::StoreGathered(_mm_srli_si128(low, 8), mask >> 8 & 0xFF, out);
            out = x86::StoreGathered(high, mask >> 16 & 0xFF, out);
            out = x86::StoreGathered(_mm_srli_si128(high, 8), mask >> 24, out);
        }
    }
    return AppendNibblesSsse3(Text(p, static_cast<std::size_t>(end - p)), out);
}

}  // namespace

bool CpuHasAvx2() {
    return CpuHasSsse3() && __builtin_cpu_supports("avx2");
}

// As with the SSSE3 kernels, the exported templates only hand over.
template <typename Text>
std::size_t CountDigitsAvx2(Text text) {
    return CountDigitsInBlocks(text);
}

template <typename Text>
std::uint8_t* AppendNibblesAvx2(Text text, std::uint8_t* out) {
    return AppendNibblesInBlocks(text, out);
}

__attribute__((target("avx2"))) void PackNibblesAvx2(const std::uint8_t* nibbles, std::size_t pairCount,
                                                     std::uint8_t* out) {
    // Each 16-bit lane becomes its first byte times 16 plus its second.
    const __m256i weights = _mm256_set1_epi16(0x0110);
    std::size_t i = 0;
    for (; pairCount - i >= kBlock; i += kBlock) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nibbles + 2 * i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(nibbles + 2 * i + kBlock));
        const __m256i packed =
            _mm256_packus_epi16(_mm256_maddubs_epi16(first, weights), _mm256_maddubs_epi16(second, weights));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    PackNibblesSsse3(nibbles + 2 * i, pairCount - i, out + i);
}

template std::size_t CountDigitsAvx2(std::string_view);
template std::size_t CountDigitsAvx2(std::u16string_view);
template std::uint8_t* AppendNibblesAvx2(std::string_view, std::uint8_t*);
template std::uint8_t* AppendNibblesAvx2(std::u16string_view, std::uint8_t*);

}  // namespace hexquill::kernels

#endif
