#include "common/stamps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "common/arena.h"
#include "common/byte_vectors.h"

namespace {
bool processorHasByteShuffle() {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}
}  // namespace

bool useByteShuffle = processorHasByteShuffle();

#ifdef __SSE2__
namespace {

// A material set as runs of consecutive colours, so 16 pixels are tested at once with a compare
// per run (seven for the solid colours), and as two tables for a processor with a byte shuffle,
// which tests them with three shuffles whatever the set. Made again whenever the set is not the
// one they were made from, so they can never disagree with it.
struct ColourRuns {
    MaterialSet from;
    int count = -1;
    // Each run's first colour and its length - 1, repeated across a vector.
    __m128i firsts[128], spans[128];
    // Bit h of byte l of lower tells whether colour 16h + l is in the set (h 0..7); upper holds
    // h 8..15.
    __m128i lower, upper;
};

const ColourRuns& runsOf(const MaterialSet& set, ColourRuns& runs) {
    if (runs.count >= 0 && std::memcmp(runs.from.bits, set.bits, sizeof set.bits) == 0) return runs;
    runs.from = set;
    runs.count = 0;
    alignas(16) uint8_t lower[16] = {}, upper[16] = {};
    for (int c = 0; c < 256; ++c)
        if (set.contains(static_cast<uint8_t>(c))) (c < 128 ? lower : upper)[c & 15] |= static_cast<uint8_t>(1 << ((c >> 4) & 7));
    runs.lower = _mm_load_si128(reinterpret_cast<const __m128i*>(lower));
    runs.upper = _mm_load_si128(reinterpret_cast<const __m128i*>(upper));
    for (int c = 0; c < 256;) {
        if (!set.contains(static_cast<uint8_t>(c))) {
            ++c;
            continue;
        }
        int last = c;
        while (last < 255 && set.contains(static_cast<uint8_t>(last + 1))) ++last;
        runs.firsts[runs.count] = _mm_set1_epi8(static_cast<char>(c));
        runs.spans[runs.count] = _mm_set1_epi8(static_cast<char>(last - c));
        ++runs.count;
        c = last + 1;
    }
    return runs;
}

// a where choose is set, b elsewhere.
inline __m128i select(__m128i choose, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(choose, a), _mm_andnot_si128(choose, b));
}

// The two ways to find the bytes of a vector in a set: 0xFF in each byte whose value is in it.
struct RunTest {
    __m128i operator()(__m128i v, const ColourRuns& set) const {
        __m128i in = _mm_setzero_si128();
        for (int i = 0; i < set.count; ++i) in = _mm_or_si128(in, bytesWithin(v, set.firsts[i], set.spans[i]));
        return in;
    }
};
// The byte shuffle looks up each byte's low four bits in the two tables, keeps the one its top
// bit chooses, and picks the bit of its middle three bits.
struct ShuffleTest {
    __attribute__((target("ssse3"))) __m128i operator()(__m128i v, const ColourRuns& set) const {
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i low = _mm_and_si128(v, nibble), high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
        const __m128i upperHalf = _mm_cmpgt_epi8(_mm_setzero_si128(), v);
        const __m128i rows = select(upperHalf, _mm_shuffle_epi8(set.upper, low), _mm_shuffle_epi8(set.lower, low));
        const __m128i bit = _mm_shuffle_epi8(_mm_set1_epi64x(0x8040201008040201ll), high);
        return _mm_cmpeq_epi8(_mm_and_si128(rows, bit), bit);
    }
};

// The material sets a hole's stamp reads, as runs.
struct HoleMaterials {
    const ColourRuns &dirt, &dirt2, &diggable, &passable;
};

HoleMaterials holeMaterials() {
    static ColourRuns dirt, dirt2, diggable, passable;
    return {runsOf(dirtSet, dirt), runsOf(dirt2Set, dirt2), runsOf(diggableSet, diggable), runsOf(passableSet, passable)};
}

// One unclipped row of 16 pixels of a hole, as stampHole does it pixel by pixel. texture holds the
// texture's row twice over, so the 16 texture pixels of the columns from x on start at x & 15.
// A set is only tested when some pixel of the row has a shape value that asks for it.
template <typename Test>
inline void stampHoleRow16(const Test& bytesIn, uint8_t* pixelsAt, const uint8_t* shapeRow, const uint8_t* doubledTexture, int x,
                           StampMode mode, const HoleMaterials& m) {
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shapeRow));
    auto valueIs = [&](int v) { return _mm_cmpeq_epi8(value, _mm_set1_epi8(static_cast<char>(v))); };
    const __m128i one = _mm_set1_epi8(1), two = _mm_set1_epi8(2);
    const __m128i rim = valueIs(1);
    const __m128i inner = mode == stampDig ? valueIs(6) : _mm_or_si128(valueIs(6), valueIs(10));
    const __m128i rim2 = mode == stampDig ? _mm_setzero_si128() : valueIs(2);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(rim, rim2), inner)) == 0) return;
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixelsAt));
    const __m128i texture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(doubledTexture + (x & 15)));
    __m128i out;
    if (mode == stampDig) {
        out = pixels;
        if (_mm_movemask_epi8(rim) != 0) {
            const __m128i isDirt = bytesIn(pixels, m.dirt);
            const __m128i isDirt2 = _mm_andnot_si128(isDirt, bytesIn(pixels, m.dirt2));
            out = select(_mm_and_si128(rim, isDirt), one, out);
            out = select(_mm_and_si128(rim, isDirt2), two, out);
        }
        if (_mm_movemask_epi8(inner) != 0) out = select(_mm_and_si128(inner, bytesIn(pixels, m.diggable)), texture, out);
    } else {
        const __m128i open = bytesIn(pixels, m.passable);
        out = select(_mm_and_si128(open, rim), one, pixels);
        out = select(_mm_and_si128(open, rim2), two, out);
        out = select(_mm_and_si128(open, inner), texture, out);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelsAt), out);
}

// shadowedColour of 16 pixels and their casters, in place; the casters are only read when some
// of the pixels are background.
template <typename Test>
inline void shade16(const Test& bytesIn, uint8_t* pixelsAt, const uint8_t* castersAt, const ColourRuns& solid) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixelsAt));
    const __m128i lit = bytesWithin(pixels, firstLitBackground, firstShadowedBackground - 1 - firstLitBackground);
    const __m128i dark = bytesWithin(pixels, firstShadowedBackground, lastShadowedBackground - firstShadowedBackground);
    if (_mm_movemask_epi8(_mm_or_si128(lit, dark)) == 0) return;
    const __m128i casters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(castersAt));
    const __m128i casts = bytesIn(casters, solid);
    const __m128i shift = _mm_set1_epi8(shadowShift);
    const __m128i darken = _mm_and_si128(_mm_and_si128(lit, casts), shift);
    const __m128i lighten = _mm_and_si128(_mm_andnot_si128(casts, dark), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixelsAt), _mm_sub_epi8(_mm_add_epi8(pixels, darken), lighten));
}

}  // namespace
#endif

void stampHole(int x, int y, const uint8_t* shape, const uint8_t* texture, StampMode mode) {
#ifdef __SSE2__
    const HoleMaterials materials = holeMaterials();
#endif
    for (int r = 0; r < 16; ++r) {
        int ay = y + r;
        if (ay < 0) continue;
        if (ay >= arenaHeight - 1) break;
        uint8_t* row = arena.rows[ay];
        const uint8_t* textureRow = texture + (ay & 15) * 16;
#ifdef __SSE2__
        if (x >= 0 && x + 16 <= arenaWidth) {
            uint8_t doubledTexture[32];
            std::memcpy(doubledTexture, textureRow, 16);
            std::memcpy(doubledTexture + 16, textureRow, 16);
            if (useByteShuffle)
                stampHoleRow16(ShuffleTest{}, row + x, shape + r * 16, doubledTexture, x, mode, materials);
            else
                stampHoleRow16(RunTest{}, row + x, shape + r * 16, doubledTexture, x, mode, materials);
            continue;
        }
#endif
        for (int c = 0; c < 16; ++c) {
            int ax = x + c;
            if (ax < 0 || ax >= arenaWidth) continue;
            uint8_t value = shape[r * 16 + c];
            uint8_t& pixel = row[ax];
            if (mode == stampDig) {
                if (value == 1) {
                    if (dirtSet.contains(pixel))
                        pixel = 1;
                    else if (dirt2Set.contains(pixel))
                        pixel = 2;
                } else if (value == 6) {
                    if (diggableSet.contains(pixel)) pixel = textureRow[ax & 15];
                }
            } else {
                if (!passableSet.contains(pixel)) continue;
                if (value == 1)
                    pixel = 1;
                else if (value == 2)
                    pixel = 2;
                else if (value == 6 || value == 10)
                    pixel = textureRow[ax & 15];
            }
        }
    }
}

void stampSprite16(int x, int y, const uint8_t* sprite) {
    for (int r = 0; r < 16 && y + r < arenaHeight; ++r) {
        if (y + r < 0) continue;
        for (int c = 0; c < 16; ++c) {
            int ax = x + c;
            if (ax < 0 || ax >= arenaWidth) continue;
            uint8_t p = sprite[r * 16 + c];
            if (p != 0) setArenaPixel(ax, y + r, p);
        }
    }
}

void stampSprite7(int x, int y, const uint8_t* sprite) {
    for (int r = 0; r < 7 && y + r < arenaHeight; ++r) {
        if (y + r < 0) continue;
        for (int c = 0; c < 7; ++c) {
            int ax = x + c;
            if (ax < 0 || ax >= arenaWidth) continue;
            uint8_t p = sprite[r * 7 + c];
            if (p == 0) continue;
            uint8_t under = arenaPixel(ax, y + r);
            setArenaPixel(ax, y + r, stampAsIsSet.contains(under) ? p : static_cast<uint8_t>(p + 3));
        }
    }
}

bool isAreaFreeOfRock(int x, int y, int size) {
    int x0 = std::max(x, 0), x1 = std::min(x + size, arenaWidth - 1);
    int y0 = std::max(y, 0), y1 = std::min(y + size, arenaHeight - 1);
    for (int ay = y0; ay <= y1; ++ay)
        for (int ax = x0; ax <= x1; ++ax)
            if (rockSet.contains(arenaPixel(ax, ay))) return false;
    return true;
}

bool isPlacementClear(int x, int y, int px1, int py1, int px2, int py2) {
    if (std::abs(px1 - x) <= 160 && std::abs(py1 - y) <= 160) return false;
    if (std::abs(px2 - x) <= 160 && std::abs(py2 - y) <= 160) return false;
    for (int ay = y - 4; ay <= y + 4; ++ay)
        for (int ax = x - 3; ax <= x + 3; ++ax)
            if (isInsideArena(ax, ay) && rockSet.contains(arenaPixel(ax, ay))) return false;
    return true;
}

int32_t distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The differences wrap at 32 bits as the original's did; the squares are taken in floating
    // point, so they cannot overflow.
    double dx = static_cast<int32_t>(static_cast<uint32_t>(x1) - static_cast<uint32_t>(x2));
    double dy = static_cast<int32_t>(static_cast<uint32_t>(y1) - static_cast<uint32_t>(y2));
    double d = std::sqrt(dx * dx + dy * dy);
    return d >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(d);
}


void applyShadow(int x0, int y0, int x1, int y1, bool shadowsOn) {
    if (!shadowsOn) return;
    // Only pixels whose caster (x + 3, y - 3) is inside the arena take part.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, arenaWidth - 1 - shadowOffset);
    y0 = std::max(y0, shadowOffset);
    y1 = std::min(y1, arenaHeight - 1);
#ifdef __SSE2__
    static ColourRuns solidCache;
    const ColourRuns& solid = runsOf(solidSet, solidCache);
#endif
    // Row by row, along the arena's memory. The order does not change the result: a caster counts
    // only by being solid, and shading turns background into background, so a caster already
    // shaded in this pass casts as it did before.
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = arena.rows[y];
        const uint8_t* casters = arena.rows[y - shadowOffset] + shadowOffset;
        int x = x0;
#ifdef __SSE2__
        // Sixteen pixels at a time; a pixel that is not background comes out as it went in. A row
        // of 16 or more ends with the 16 pixels up to x1, overlapping those done: shading a pixel
        // twice gives what shading it once gives, since its caster (on another row) stays as it is.
        if (x1 - x0 >= 15) {
            auto shadeRow = [&](const auto& test) {
                for (; x + 15 <= x1; x += 16) shade16(test, row + x, casters + x, solid);
                if (x <= x1) shade16(test, row + x1 - 15, casters + x1 - 15, solid);
            };
            if (useByteShuffle) shadeRow(ShuffleTest{});
            else shadeRow(RunTest{});
            continue;
        }
#endif
        for (; x <= x1; ++x) {
            // Only background takes or loses a shadow; most of a hole's square is other ground.
            if (static_cast<uint8_t>(row[x] - firstLitBackground) > lastShadowedBackground - firstLitBackground) continue;
            const uint8_t shaded = shadowedColour(row[x], casters[x]);
            if (shaded != row[x]) row[x] = shaded;
        }
    }
}
