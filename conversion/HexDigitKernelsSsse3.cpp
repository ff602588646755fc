#include "conversion/HexDigitKernels.h"

#if HEXQUILL_HAS_SSSE3_KERNELS

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace hexquill::kernels {
namespace {

constexpr std::size_t kBlock = 16;

// For each 8-bit mask of digit positions: the positions in order, as a
// byte shuffle that gathers those bytes to the front.
struct Gather {
    std::array<std::uint8_t, 8> shuffle;
    std::uint8_t count;
};
constexpr std::array<Gather, 256> kGatherOf = [] {
    std::array<Gather, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::uint8_t count = 0;
        table[mask].shuffle.fill(0x80);
        for (std::uint8_t bit = 0; bit < 8; ++bit) {
            if (mask & (1u << bit)) table[mask].shuffle[count++] = bit;
        }
        table[mask].count = count;
    }
    return table;
}();

struct Classified {
    __m128i upper;  // the block with a to f made upper-case
    __m128i digit;  // 0xFF where the byte is a digit
};

// 0xFF where the unsigned byte is below `limit`.
__attribute__((target("ssse3"))) inline __m128i Below(__m128i value, int limit) {
    return _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(static_cast<char>(limit - 1))), value);
}

__attribute__((target("ssse3"))) inline Classified Classify(__m128i block) {
    const __m128i decimal = Below(_mm_sub_epi8(block, _mm_set1_epi8('0')), 10);
    const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
    const __m128i letter = Below(_mm_sub_epi8(folded, _mm_set1_epi8('a')), 6);
    const __m128i lowerCaseBit = _mm_and_si128(letter, _mm_and_si128(block, _mm_set1_epi8(0x20)));
    return {_mm_sub_epi8(block, lowerCaseBit), _mm_or_si128(decimal, letter)};
}

__attribute__((target("ssse3"))) inline char* StoreGathered(__m128i bytes, unsigned mask, char* out) {
    const Gather& gather = kGatherOf[mask];
    __m128i shuffle;
    std::memcpy(&shuffle, gather.shuffle.data(), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, _mm_loadl_epi64(&shuffle)));
    return out + gather.count;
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
    __m128i upper;
    unsigned digits;
};
template <typename Char>
__attribute__((target("ssse3"))) inline TailBlock LastBlockTailMask(const Char* end, std::size_t tail) {
    const Classified block = Classify(LoadBlock(end - kBlock));
    const unsigned fresh = (0xFFFFu << (kBlock - tail)) & 0xFFFFu;
    return {block.upper, static_cast<unsigned>(_mm_movemask_epi8(block.digit)) & fresh};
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
__attribute__((target("ssse3"))) char* AppendDigitsInBlocks(Text text, char* out) {
    const auto* p = text.data();
    const auto* const end = p + text.size();
    for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
        const Classified block = Classify(LoadBlock(p));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block.digit));
        if (mask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block.upper);
            out += kBlock;
        } else if (mask != 0) {
            out = StoreGathered(block.upper, mask & 0xFF, out);
            out = StoreGathered(_mm_srli_si128(block.upper, 8), mask >> 8, out);
        }
    }
    const std::size_t tail = static_cast<std::size_t>(end - p);
    if (tail == 0 || text.size() < kBlock) return AppendDigitsPortable(Text(p, tail), out);
    const TailBlock last = LastBlockTailMask(end, tail);
    out = StoreGathered(last.upper, last.digits & 0xFF, out);
    return StoreGathered(_mm_srli_si128(last.upper, 8), last.digits >> 8, out);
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
char* AppendDigitsSsse3(Text text, char* out) {
    return AppendDigitsInBlocks(text, out);
}

template std::size_t CountDigitsSsse3(std::string_view);
template std::size_t CountDigitsSsse3(std::u16string_view);
template char* AppendDigitsSsse3(std::string_view, char*);
template char* AppendDigitsSsse3(std::u16string_view, char*);

}  // namespace hexquill::kernels

#endif
