// Tests on the 16 bytes of a vector at once, shared by the blits, the stamps and the blasts.
#pragma once

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>

// 0xFF in each byte whose value lies in first..first + span (both repeated across the vector):
// v - first, wrapping, is at most span exactly for those.
inline __m128i bytesWithin(__m128i v, __m128i first, __m128i span) {
    const __m128i d = _mm_sub_epi8(v, first);
    return _mm_cmpeq_epi8(_mm_min_epu8(d, span), d);
}
inline __m128i bytesWithin(__m128i v, uint8_t first, uint8_t span) {
    return bytesWithin(v, _mm_set1_epi8(static_cast<char>(first)), _mm_set1_epi8(static_cast<char>(span)));
}
#endif
