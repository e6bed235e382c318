#include "common/graphics.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "common/byte_vectors.h"
#include "common/random.h"

uint8_t lineAdvance = 1;

#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
bool useWideBlits = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
bool useWideBlits = false;
#endif

namespace {

constexpr int viewLast = viewSize - 1;  // 157

// The sums of the original are 16-bit; a coordinate far out must not wrap back into view, so
// the reject test works on the 16-bit sum exactly as it did.
inline int16_t sum16(int a, int b) { return static_cast<int16_t>(a + b); }

// The visible part of an image placed at (x, y): image rows rowBegin..rowEnd-1 and columns
// colBegin..colEnd-1. Rows above the view are skipped, the first row below it ends the walk;
// likewise columns left of it are skipped and the first beyond it ends the row.
struct ClipWindow {
    int rowBegin, rowEnd, colBegin, colEnd;
};

inline bool clipImage(int x, int y, int width, int height, ClipWindow& w) {
    if (x > viewLast || y > viewLast || sum16(x, width) < 0 || sum16(y, height) < 0) return false;
    w.rowBegin = std::max(0, -y);
    w.rowEnd = std::min(height, viewSize - y);
    w.colBegin = std::max(0, -x);
    w.colEnd = std::min(width, viewSize - x);
    return w.rowBegin < w.rowEnd && w.colBegin < w.colEnd;
}

#ifdef __SSE2__
// Row r of an image W pixels wide and height rows high, in the first W lanes, the others blank.
// Nothing past the image's last byte is read: a 7-pixel row is read as 8 bytes, the last row
// from one byte before it.
template <int W>
inline __m128i imageRow(const uint8_t* image, int r, int height) {
    static_assert(W == 16 || W == 7 || W == 4);
    if constexpr (W == 16) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + r * 16));
    } else if constexpr (W == 7) {
        uint64_t bytes = 0;
        if (r + 1 < height) {
            std::memcpy(&bytes, image + r * 7, 8);
            bytes &= 0x00FFFFFFFFFFFFFFull;
        } else if (r > 0) {
            std::memcpy(&bytes, image + r * 7 - 1, 8);
            bytes >>= 8;
        } else {
            std::memcpy(&bytes, image, 7);
        }
        return _mm_cvtsi64_si128(static_cast<long long>(bytes));
    } else {
        uint32_t bytes;
        std::memcpy(&bytes, image + r * 4, 4);
        return _mm_cvtsi32_si128(static_cast<int>(bytes));
    }
}

// Moves the lanes of a row so that lane j takes what lane j + by held (by -15..15), blank lanes
// coming in. SSE2 has no byte shift by a variable count, so the two 64-bit halves are shifted by
// bit counts and joined; the counts are worked out once for all the rows of an image.
struct LaneMove {
    bool down, far;
    __m128i nearBits, restBits;
    explicit LaneMove(int by) {
        const int lanes = by < 0 ? -by : by, bits = 8 * (lanes & 7);
        down = by > 0;
        far = lanes >= 8;
        nearBits = _mm_cvtsi32_si128(bits);
        restBits = _mm_cvtsi32_si128(64 - bits);
    }
    __m128i operator()(__m128i v) const {
        if (down) {
            if (far) v = _mm_srli_si128(v, 8);
            return _mm_or_si128(_mm_srl_epi64(v, nearBits), _mm_sll_epi64(_mm_srli_si128(v, 8), restBits));
        }
        if (far) v = _mm_slli_si128(v, 8);
        return _mm_or_si128(_mm_sll_epi64(v, nearBits), _mm_srl_epi64(_mm_slli_si128(v, 8), restBits));
    }
};

// One row: the ink of the image lanes over the 16 or 8 view pixels at dst.
template <typename Ink>
inline void inkRow16(uint8_t* dst, __m128i src, const Ink& ink) {
    const __m128i blank = _mm_cmpeq_epi8(src, _mm_setzero_si128());
    auto* at = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(at, ink.row(_mm_loadu_si128(at), src, blank));
}
template <typename Ink>
inline void inkRow8(uint8_t* dst, __m128i src, const Ink& ink) {
    const __m128i blank = _mm_cmpeq_epi8(src, _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                     ink.row(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), src, blank));
}

// Two rows of a 7-pixel image at once, read as the 16 bytes from row r on (the caller keeps them
// inside the image), each row in 8 lanes with the eighth blank, over 8 view pixels of each row.
template <typename Ink>
inline void inkRowPair7(uint8_t* dst, const uint8_t* imageRows, const Ink& ink) {
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(imageRows));
    const __m128i firstRow = _mm_set_epi64x(0, 0x00FFFFFFFFFFFFFFll), secondRow = _mm_slli_si128(firstRow, 8);
    const __m128i src = _mm_or_si128(_mm_and_si128(both, firstRow), _mm_and_si128(_mm_slli_si128(both, 1), secondRow));
    const __m128i blank = _mm_cmpeq_epi8(src, _mm_setzero_si128());
    auto* top = reinterpret_cast<__m128i*>(dst);
    auto* below = reinterpret_cast<__m128i*>(dst + frameWidth);
    const __m128i under = _mm_unpacklo_epi64(_mm_loadl_epi64(top), _mm_loadl_epi64(below));
    const __m128i out = ink.row(under, src, blank);
    _mm_storel_epi64(top, out);
    _mm_storel_epi64(below, _mm_unpackhi_epi64(out, out));
}

// Rows of an image of W <= 8 pixels whose columns are all in sight, moving exactly their W bytes.
template <int W, typename Ink>
inline void walkNarrowRows(int x, int y, const ClipWindow& w, uint8_t* viewport, const uint8_t* image,
                           const Ink& ink) {
    for (int r = w.rowBegin; r < w.rowEnd; ++r) {
        uint64_t srcBytes = 0, dstBytes = 0;
        uint8_t* dst = viewport + (y + r) * frameWidth + x;
        std::memcpy(&srcBytes, image + r * W, W);
        std::memcpy(&dstBytes, dst, W);
        const __m128i src = _mm_cvtsi64_si128(static_cast<long long>(srcBytes));
        const __m128i blank = _mm_cmpeq_epi8(src, _mm_setzero_si128());
        const __m128i out = ink.row(_mm_cvtsi64_si128(static_cast<long long>(dstBytes)), src, blank);
        dstBytes = static_cast<uint64_t>(_mm_cvtsi128_si64(out));
        std::memcpy(dst, &dstBytes, W);
    }
}

// Rows of an image of W <= 16 pixels cut by the view's left or right edge. They are done as 16
// pixels of the view that hold every visible column (from column 0, or ending at the last
// column), the image row moved into place with blank lanes that leave the other pixels as they
// are. Nothing outside the view is read or written.
template <int W, typename Ink>
inline void walkCutRows(int x, int y, const ClipWindow& w, int height, uint8_t* viewport, const uint8_t* image,
                        const Ink& ink) {
    static_assert(W <= 16 && viewSize >= 16);
    const int windowX = x < 0 ? 0 : viewSize - 16;
    const LaneMove move(windowX - x);
    for (int r = w.rowBegin; r < w.rowEnd; ++r)
        inkRow16(viewport + (y + r) * frameWidth + windowX, move(imageRow<W>(image, r, height)), ink);
}
#endif

#ifdef __SSE2__
// Two rows of a 16-pixel image at a time in a 32-byte vector: the image's rows lie one after the
// other, the view's rows are put together from two halves. The ink and the window come by value,
// so the stores to the view cannot make the compiler read them again at every row.
template <typename Ink>
__attribute__((target("avx2"))) void walkRows16Wide(int x, int y, ClipWindow w, uint8_t* viewport,
                                                   const uint8_t* image, Ink ink) {
    int r = w.rowBegin;
    for (; r + 1 < w.rowEnd; r += 2) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(image + r * 16));
        auto* top = reinterpret_cast<__m128i*>(viewport + (y + r) * frameWidth + x);
        auto* below = reinterpret_cast<__m128i*>(viewport + (y + r + 1) * frameWidth + x);
        const __m256i under = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(top)), _mm_loadu_si128(below), 1);
        const __m256i out = ink.wideRow(under, src, _mm256_cmpeq_epi8(src, _mm256_setzero_si256()));
        _mm_storeu_si128(top, _mm256_castsi256_si128(out));
        _mm_storeu_si128(below, _mm256_extracti128_si256(out, 1));
    }
    if (r < w.rowEnd) inkRow16(viewport + (y + r) * frameWidth + x, imageRow<16>(image, r, w.rowEnd), ink);
}
#endif

// Ink is drawn pixel by pixel through ink.pixel(destination, colour). Every destination pixel
// depends only on itself and its image pixel, so a row of a 16-, 7- or 4-pixel image can be done
// at once by ink.row, with the same result as its pixels one by one.
template <typename Ink>
inline void walkImage(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t* viewport,
                      const uint8_t* image, const Ink& ink) {
    ClipWindow w;
    if (!clipImage(x, y, width, height, w)) return;
#ifdef __SSE2__
    const bool whole = w.colBegin == 0 && w.colEnd == width;
    if (width == 16) {
        if (!whole) return walkCutRows<16>(x, y, w, height, viewport, image, ink);
        if (useWideBlits) return walkRows16Wide(x, y, w, viewport, image, ink);
        for (int r = w.rowBegin; r < w.rowEnd; ++r)
            inkRow16(viewport + (y + r) * frameWidth + x, imageRow<16>(image, r, height), ink);
        return;
    }
    // The 7-pixel images (shots, fragments, bonuses) and the letters of the labels. A whole 7-pixel
    // row moves as 8 bytes where the pixel right of it is in the view too: its blank eighth lane
    // writes that pixel back as it was.
    if (width == 7) {
        if (!whole) return walkCutRows<7>(x, y, w, height, viewport, image, ink);
        if (x + 8 > viewSize) return walkNarrowRows<7>(x, y, w, viewport, image, ink);
        int r = w.rowBegin;
        for (; r + 1 < w.rowEnd && 7 * r + 16 <= 7 * height; r += 2)
            inkRowPair7(viewport + (y + r) * frameWidth + x, image + 7 * r, ink);
        for (; r < w.rowEnd; ++r) inkRow8(viewport + (y + r) * frameWidth + x, imageRow<7>(image, r, height), ink);
        return;
    }
    if (width == 4) {
        if (!whole) return walkCutRows<4>(x, y, w, height, viewport, image, ink);
        return walkNarrowRows<4>(x, y, w, viewport, image, ink);
    }
#endif
    for (int r = w.rowBegin; r < w.rowEnd; ++r) {
        const uint8_t* src = image + r * width;
        uint8_t* dst = viewport + (y + r) * frameWidth + x;
        for (int c = w.colBegin; c < w.colEnd; ++c) {
            const uint8_t p = src[c];
            if (p != 0) ink.pixel(dst[c], p);
        }
    }
}

#ifdef __SSE2__
// Lanes of d with low <= d <= high (unsigned), all ones; a range with low above high holds nothing.
inline __m128i withinRange(__m128i d, uint8_t low, uint8_t high) {
    if (low > high) return _mm_setzero_si128();
    return bytesWithin(d, low, static_cast<uint8_t>(high - low));
}
// d where keep is set, p elsewhere.
inline __m128i choose(__m128i keep, __m128i d, __m128i p) {
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, p));
}
// withinRange for 32 lanes.
__attribute__((target("avx2"))) inline __m256i withinRange(__m256i d, uint8_t low, uint8_t high) {
    if (low > high) return _mm256_setzero_si256();
    const __m256i offset = _mm256_sub_epi8(d, _mm256_set1_epi8(char(low)));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(char(high - low))), offset);
}
#endif

struct SpriteInk {
    void pixel(uint8_t& d, uint8_t p) const { d = p; }
#ifdef __SSE2__
    __m128i row(__m128i d, __m128i p, __m128i blank) const { return choose(blank, d, p); }
    __attribute__((target("avx2"))) __m256i wideRow(__m256i d, __m256i p, __m256i blank) const {
        return _mm256_blendv_epi8(p, d, blank);
    }
#endif
};

// Where the image has ink and the pixel below is within low..high, that pixel + delta.
struct ShadowInk {
    uint8_t low, high, delta;
    void pixel(uint8_t& d, uint8_t) const {
        if (d >= low && d <= high) d = static_cast<uint8_t>(d + delta);
    }
#ifdef __SSE2__
    __m128i row(__m128i d, __m128i, __m128i blank) const {
        const __m128i shade = _mm_andnot_si128(blank, withinRange(d, low, high));
        return _mm_add_epi8(d, _mm_and_si128(shade, _mm_set1_epi8(char(delta))));
    }
    __attribute__((target("avx2"))) __m256i wideRow(__m256i d, __m256i, __m256i blank) const {
        const __m256i shade = _mm256_andnot_si256(blank, withinRange(d, low, high));
        return _mm256_add_epi8(d, _mm256_and_si256(shade, _mm256_set1_epi8(char(delta))));
    }
#endif
};

// Ink only over pixels below 7 or within low..high.
struct BehindInk {
    uint8_t low, high;
    void pixel(uint8_t& d, uint8_t p) const {
        if (d < 7 || (d >= low && d <= high)) d = p;
    }
#ifdef __SSE2__
    __m128i row(__m128i d, __m128i p, __m128i blank) const {
        const __m128i open = _mm_or_si128(withinRange(d, 0, 6),
                                          withinRange(d, low, high));
        return choose(_mm_or_si128(blank, _mm_cmpeq_epi8(open, _mm_setzero_si128())), d, p);
    }
    __attribute__((target("avx2"))) __m256i wideRow(__m256i d, __m256i p, __m256i blank) const {
        const __m256i open = _mm256_or_si256(withinRange(d, 0, 6), withinRange(d, low, high));
        return _mm256_blendv_epi8(p, d, _mm256_or_si256(blank, _mm256_cmpeq_epi8(open, _mm256_setzero_si256())));
    }
#endif
};

// The worm and muzzle-flash windows: facing 0 mirrors column c to 14 - c.
template <typename Plot>
inline void walkWindow(int16_t x, int16_t y, const uint8_t* sprite, uint8_t facing, int lastRow,
                       int lastColumn, Plot plot) {
    for (int r = 0; r <= lastRow; ++r) {
        const uint8_t* row = sprite + r * 16;
        for (int c = 2; c <= lastColumn; ++c) {
            const int dx = facing != 0 ? x + c : x + 14 - c;
            plot(static_cast<int16_t>(dx), static_cast<int16_t>(y + r), row[c]);
        }
    }
}

#ifdef __SSE2__
// The 16 bytes of v in the opposite order.
inline __m128i reversedBytes(__m128i v) {
    v = _mm_shuffle_epi32(v, 0x1B);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Colours 1..38 as colour + 9 (the second worm's), the others as they are.
struct ShiftedInk {
    __m128i row(__m128i d, __m128i p, __m128i blank) const {
        const __m128i wormColour = _mm_cmpeq_epi8(_mm_min_epu8(p, _mm_set1_epi8(38)), p);
        return choose(blank, d, _mm_add_epi8(p, _mm_and_si128(wormColour, _mm_set1_epi8(9))));
    }
};

// The worm window by rows, where all of it and the 16 view pixels of each row lie in the view:
// facing right its columns land from x + 2 on, facing left from x + 3 on in reverse. False,
// with nothing drawn, where the pixel walk has to do it.
template <typename Ink>
inline bool wormWindowRows(int x, int y, const uint8_t* sprite, uint8_t facing, uint8_t* viewport, const Ink& ink) {
    const int left = facing != 0 ? x + 2 : x + 3;
    if (left < 0 || left + 16 > viewSize || y < 0 || y + 8 > viewLast) return false;
    const __m128i window = _mm_set_epi64x(0xFFFF, -1);  // lanes 0..9: columns 2..11
    for (int r = 0; r <= 8; ++r) {
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sprite + r * 16));
        const __m128i placed = facing != 0 ? _mm_srli_si128(row, 2) : _mm_srli_si128(reversedBytes(row), 4);
        inkRow16(viewport + (y + r) * frameWidth + left, _mm_and_si128(placed, window), ink);
    }
    return true;
}
#endif

inline int sign(int v) { return (v > 0) - (v < 0); }

// The stepping every line draw shares: the start point is left out, the end point is always
// reached, and the minor axis steps once the error turns positive.
template <typename Plot>
inline void walkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Plot plot) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int sx = sign(dx), sy = sign(dy);
    const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int x = x1, y = y1;
    if (ax > ay) {
        int error = -(ax / 2);
        while (x != x2) {
            error += ay;
            x += sx;
            if (error > 0) {
                y += sy;
                error -= ax;
            }
            plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    } else {
        int error = -(ay / 2);
        while (y != y2) {
            error += ax;
            y += sy;
            if (error > 0) {
                x += sx;
                error -= ay;
            }
            plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    }
}

// Characters outside the font (1 and 159..255, or 0 right after a colour escape) have no glyph:
// they draw nothing and take no room, instead of reading beyond the font.
inline const uint8_t* glyphOf(const Font& font, uint8_t character) {
    const int slot = int(character) - fontFirstCode;
    return slot >= 0 && slot < fontGlyphCount ? font.slots[slot] : nullptr;
}

inline uint8_t scaleComponent(uint8_t c, uint16_t level) {
    const uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(c * level) >> 5);
    return static_cast<uint8_t>(v > 63 ? 63 : v);
}

inline uint8_t whiteComponent(uint8_t c, uint16_t level) {
    const uint16_t v = static_cast<uint16_t>(
        static_cast<uint16_t>(static_cast<uint16_t>(32 - level) * c + 63 * level) >> 5);
    return static_cast<uint8_t>(v > 63 ? 63 : v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Video

void setVideoMode(uint16_t mode) { platform::setVideoMode(mode); }

void waitRetrace() { platform::waitRetrace(); }

// ---------------------------------------------------------------------------------------------
// Frame operations

void copyFullFrame(const uint8_t* source, uint8_t* destination) {
    std::memcpy(destination, source, frameBytes);
}

void clearFrame(uint8_t* destination) { std::memset(destination, 0, frameBytes); }

void copyBlock(const void* source, void* destination, uint32_t count) {
    std::memmove(destination, source, count & ~3u);
}

void copyRect(const uint8_t* source, uint8_t* destination, int16_t width, int16_t rows) {
    if (width <= 0) return;
    for (int r = 0; r < rows; ++r) std::memmove(destination + r * frameWidth, source + r * frameWidth, width);
}

void fillRect(uint8_t* destination, int16_t width, int16_t rows, uint8_t colour) {
    if (width <= 0) return;
    for (int r = 0; r < rows; ++r) std::memset(destination + r * frameWidth, colour, width);
}

void fillPanel(uint8_t* destination, int16_t width, int16_t rows, uint8_t colour) {
    if (width <= 0 || rows <= 0) return;
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = destination + r * frameWidth;
        if (r == 0 || r == rows - 1) {
            if (width > 2) std::memset(row + 1, colour, width - 2);
        } else {
            std::memset(row, colour, width);
        }
    }
}

void drawBar(int16_t x, int16_t width, int16_t y, uint8_t colour, uint8_t* frame) {
    if (width <= 0) return;
    uint8_t* row = frame + y * frameWidth + x;
    std::memset(row, colour, width);
    std::memset(row + frameWidth, colour, width);
}

// ---------------------------------------------------------------------------------------------
// Viewport operations

void putViewPixelShifted(int16_t x, int16_t y, uint8_t colour, uint8_t* viewport) {
    if (colour != 0 && insideView(x, y))
        viewport[y * frameWidth + x] = colour <= 38 ? static_cast<uint8_t>(colour + 9) : colour;
}

void blitSprite(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t* viewport,
                const uint8_t* image) {
    walkImage(x, y, width, height, viewport, image, SpriteInk{});
}

void blitShadow(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t low, uint8_t high,
                uint8_t delta, uint8_t* viewport, const uint8_t* image) {
    walkImage(x, y, width, height, viewport, image, ShadowInk{low, high, delta});
}

void blitBehind(int16_t x, int16_t y, uint8_t width, uint8_t height, uint8_t low, uint8_t high,
                uint8_t* viewport, const uint8_t* image) {
    walkImage(x, y, width, height, viewport, image, BehindInk{low, high});
}

void drawWormSprite(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing,
                    uint8_t mode) {
#ifdef __SSE2__
    if (mode == 0 && wormWindowRows(x, y, sprite, facing, viewport, SpriteInk{})) return;
    if (mode == 1 && wormWindowRows(x, y, sprite, facing, viewport, ShiftedInk{})) return;
#endif
    if (mode == 0) {
        walkWindow(x, y, sprite, facing, 8, 11,
                   [=](int16_t px, int16_t py, uint8_t c) { putViewPixel(px, py, c, viewport); });
    } else if (mode == 1) {
        walkWindow(x, y, sprite, facing, 8, 11,
                   [=](int16_t px, int16_t py, uint8_t c) { putViewPixelShifted(px, py, c, viewport); });
    }
}

void shadowWormSprite(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing) {
#ifdef __SSE2__
    if (wormWindowRows(x, y, sprite, facing, viewport, ShadowInk{160, 163, 4})) return;
#endif
    walkWindow(x, y, sprite, facing, 8, 11, [=](int16_t px, int16_t py, uint8_t c) {
        if (c != 0) shadowViewPixel(px, py, viewport);
    });
}

void drawMuzzleFlash(int16_t x, int16_t y, const uint8_t* sprite, uint8_t* viewport, uint8_t facing,
                     uint8_t mode) {
    // The flash dies down over three frames: each mode keeps only the hotter colours, one
    // shade cooler.
    int threshold = 0, cooling = 0;
    switch (mode) {
        case 0: threshold = 117; cooling = 5; break;
        case 1: threshold = 115; cooling = 3; break;
        case 2: threshold = 113; cooling = 1; break;
        default: break;
    }
    walkWindow(x, y, sprite, facing, 15, 13, [=](int16_t px, int16_t py, uint8_t c) {
        if (c >= threshold) putViewPixel(px, py, static_cast<uint8_t>(c - cooling), viewport);
    });
}

void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t* viewport) {
    walkLine(x1, y1, x2, y2, [=](int16_t x, int16_t y) { putViewPixel(x, y, colour, viewport); });
}

void drawSparkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport) {
    walkLine(x1, y1, x2, y2, [=](int16_t x, int16_t y) {
        if (Random(5) == 0) putViewPixel(x, y, static_cast<uint8_t>(83 + Random(2)), viewport);
    });
}

void drawRopeLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport) {
    uint8_t colour = 52;
    walkLine(x1, y1, x2, y2, [&](int16_t x, int16_t y) {
        ++colour;
        if (colour == 54) colour = 52;
        putViewPixel(x, y, colour, viewport);
    });
}

void shadowLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* viewport) {
    walkLine(x1, y1, x2, y2, [=](int16_t x, int16_t y) { shadowViewPixel(x, y, viewport); });
}

// ---------------------------------------------------------------------------------------------
// Text

void drawGlyph(int16_t x, int16_t y, uint8_t* frame, const uint8_t* glyph, uint8_t colour) {
    // The fast path's bounds are a little tighter than the glyph needs; what falls outside
    // them takes the tested path, which draws the same pixels.
    if (x >= 0 && x <= 311 && y >= 0 && y <= 192) {
        uint8_t* dst = frame + y * frameWidth + x;
#ifdef __SSE2__
        // A row of 8 pixels at once: the colour where the glyph has ink, the frame elsewhere.
        static_assert(glyphColumns == 8);
        const __m128i ink = _mm_set1_epi8(static_cast<char>(colour));
        for (int r = 0; r < glyphRows; ++r, dst += frameWidth, glyph += glyphColumns) {
            uint64_t shape, pixels;
            std::memcpy(&shape, glyph, 8);
            std::memcpy(&pixels, dst, 8);
            const __m128i blank = _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(shape)), _mm_setzero_si128());
            pixels = static_cast<uint64_t>(_mm_cvtsi128_si64(choose(blank, _mm_cvtsi64_si128(static_cast<long long>(pixels)), ink)));
            std::memcpy(dst, &pixels, 8);
        }
#else
        for (int r = 0; r < glyphRows; ++r, dst += frameWidth, glyph += glyphColumns)
            for (int c = 0; c < glyphColumns; ++c)
                if (glyph[c] != 0) dst[c] = colour;
#endif
        return;
    }
    // The column test is unsigned, so a glyph starting left of the frame vanishes whole.
    if (x < 0) return;
    for (int r = 0; r < glyphRows; ++r) {
        const int py = y + r;
        for (int c = 0; c < glyphColumns; ++c) {
            const int px = x + c;
            if (glyph[r * glyphColumns + c] != 0 && px < frameWidth && py >= 0 && py < frameHeight)
                frame[py * frameWidth + px] = colour;
        }
    }
}

void drawText(int16_t x, int16_t y, std::string_view text, uint8_t colour, uint8_t* frame,
              const Font& font) {
    if (text.size() > 255) text = text.substr(0, 255);
    lineAdvance = font.slots[fontGlyphCount - 1][glyphAdvanceByte];
    const int left = x;
    int px = x, py = y;
    uint8_t current = colour;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint8_t ch = static_cast<uint8_t>(text[i]);
        if (ch == 0) {
            py += lineAdvance;
            px = left;
            continue;
        }
        if (ch == 255) {
            // An escape cut off by the end of the text has nothing left to draw.
            if (i + 1 < n && colour == 1) current = static_cast<uint8_t>(text[i + 1]);
            i += 2;
            if (i >= n) break;
            ch = static_cast<uint8_t>(text[i]);
        }
        const uint8_t* glyph = glyphOf(font, ch);
        if (!glyph) continue;
        const int w = glyph[glyphAdvanceByte];
        if (px > frameWidth - 1 - w) {
            py += lineAdvance;
            px = left;
        }
        drawGlyph(static_cast<int16_t>(px), static_cast<int16_t>(py), frame, glyph, current);
        px += w;
    }
}

int16_t textWidth(std::string_view text, const Font& font) {
    if (text.size() > 255) text = text.substr(0, 255);
    int width = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t ch = static_cast<uint8_t>(text[i]);
        if (ch == 255) {
            i += 2;
            if (i >= text.size()) break;
            ch = static_cast<uint8_t>(text[i]);
        }
        if (const uint8_t* glyph = glyphOf(font, ch)) width += glyph[glyphAdvanceByte];
    }
    return static_cast<int16_t>(width + 2);
}

std::string formatTime(int32_t seconds) {
    auto part = [](int32_t v) {
        std::string s = std::to_string(v);
        return v < 10 ? "0" + s : s;
    };
    std::string s = part(seconds / 60) + ":" + part(seconds % 60);
    return s.substr(0, 5);
}

std::string hexWord(uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4) s[i] = digits[value & 15];
    return s;
}

// ---------------------------------------------------------------------------------------------
// Palette

void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    platform::setDacEntry(index, red, green, blue);
}

void getPaletteEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    platform::getDacEntry(index, red, green, blue);
}

void setPalette(const uint8_t* palette) {
    for (int i = 0; i < 256; ++i) setPaletteEntry(uint8_t(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

void readPalette(uint8_t* palette) {
    for (int i = 0; i < 256; ++i) getPaletteEntry(uint8_t(i), palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

void setPaletteEntryFrom(const uint8_t* palette, uint8_t index) {
    setPaletteEntry(index, palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]);
}

void setPaletteBrightness(const uint8_t* palette, uint16_t level) {
    // A private copy, so a caller may pass what the DAC was read into and rewrite it.
    uint8_t copy[768];
    std::memcpy(copy, palette, sizeof copy);
    for (int i = 0; i < 256; ++i)
        setPaletteEntry(uint8_t(i), scaleComponent(copy[3 * i], level), scaleComponent(copy[3 * i + 1], level),
                        scaleComponent(copy[3 * i + 2], level));
}

void setPaletteWhiteFade(const uint8_t* palette, uint16_t level) {
    uint8_t copy[768];
    std::memcpy(copy, palette, sizeof copy);
    for (int i = 0; i < 256; ++i)
        setPaletteEntry(uint8_t(i), whiteComponent(copy[3 * i], level), whiteComponent(copy[3 * i + 1], level),
                        whiteComponent(copy[3 * i + 2], level));
}

void rotatePalette(uint8_t first, uint8_t last) {
    uint8_t r, g, b;
    getPaletteEntry(last, r, g, b);
    // Counted in int: with last <= first no entry moves and only the final write happens.
    for (int i = int(last) - 1; i >= int(first); --i) {
        uint8_t pr, pg, pb;
        getPaletteEntry(uint8_t(i), pr, pg, pb);
        setPaletteEntry(uint8_t(i + 1), pr, pg, pb);
    }
    setPaletteEntry(first, r, g, b);
}
