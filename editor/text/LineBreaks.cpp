#include "editor/text/LineBreaks.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hexquill {

namespace {

constexpr qsizetype kChunk = 8;

// Two bits for each '\n' among the up to eight characters at `at`.
unsigned MaskAt(QStringView text, qsizetype at) {
#if defined(__SSE2__)
    if (at + kChunk <= text.size()) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.utf16() + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(characters, _mm_set1_epi16(u'\n'))));
    }
#endif
    unsigned mask = 0;
    for (qsizetype i = 0; i < std::min(kChunk, text.size() - at); ++i) {
        if (text[at + i] == u'\n') mask |= 3u << (2 * i);
    }
    return mask;
}

}  // namespace

qsizetype CountLineBreaks(QStringView text) {
    qsizetype count = 0;
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i lineBreak = _mm_set1_epi16(u'\n');
    // Each lane counts up to 65,535 before the counts are summed.
    constexpr qsizetype kChunksCounted = 65535;
    while (at + kChunk <= text.size()) {
        __m128i counts = _mm_setzero_si128();
        const qsizetype end = std::min(text.size() - text.size() % kChunk, at + kChunksCounted * kChunk);
        for (; at < end; at += kChunk) {
            const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.utf16() + at));
            counts = _mm_sub_epi16(counts, _mm_cmpeq_epi16(characters, lineBreak));
        }
        alignas(16) quint16 lanes[kChunk];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
        for (const quint16 lane : lanes) count += lane;
    }
#endif
    for (; at < text.size(); ++at) count += text[at] == u'\n' ? 1 : 0;
    return count;
}

qsizetype LineBreakFinder::next() {
    while (mask_ == 0) {
        chunk_ = read_;
        mask_ = MaskAt(text_, read_);
        read_ += kChunk;
    }
    const int bit = std::countr_zero(mask_);
    mask_ &= ~(3u << bit);
    return chunk_ + bit / 2;
}

}  // namespace hexquill
