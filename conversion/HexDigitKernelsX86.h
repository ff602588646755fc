#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

// What the SSSE3 and AVX2 kernels share.
namespace hexquill::kernels::x86 {

// For each 8-bit mask of digit positions: the positions in order, as a
// byte shuffle that gathers those bytes to the front.
struct Gather {
    std::array<std::uint8_t, 8> shuffle;
    std::uint8_t count;
};
inline constexpr std::array<Gather, 256> kGatherOf = [] {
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

// Stores the bytes of the low half of `bytes` that `mask` marks, in order,
// and returns the end of them; writes 8 bytes whatever their number.
__attribute__((target("ssse3"))) inline std::uint8_t* StoreGathered(__m128i bytes, unsigned mask, std::uint8_t* out) {
    const Gather& gather = kGatherOf[mask];
    __m128i shuffle;
    std::memcpy(&shuffle, gather.shuffle.data(), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, _mm_loadl_epi64(&shuffle)));
    return out + gather.count;
}

}  // namespace hexquill::kernels::x86
