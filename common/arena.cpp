#include "common/arena.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/pc/platform.h"

RowTable arena;

// Formed once more by buildMaterialUnions at start-up; the static forms keep a test or tool that
// skips that step from seeing empty sets.
MaterialSet diggableSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set);
MaterialSet solidSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set).addSet(rockSet);
MaterialSet stampAsIsSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set).addSet(passableSet);

namespace {

// What the allocator remembers of each held table, in allocation order.
struct HeldTable {
    uint16_t width;
    uint16_t rows;
};
HeldTable heldTables[maxRowTables];
uint8_t heldCount = 0;

}  // namespace

void resetRowTables() { heldCount = 0; }

int heldRowTables() { return heldCount; }

bool allocRowTable(RowTable& table, uint16_t width, uint16_t rows) {
    if (heldCount >= maxRowTables) return false;
    heldTables[heldCount] = {width, rows};
    size_t bytes = size_t(width) * rows;
    if (platform::heapMaxAvail() < bytes) return false;
    auto** starts = static_cast<uint8_t**>(platform::heapAlloc(size_t(rows) * sizeof(uint8_t*) + 1));
    if (starts == nullptr) return false;
    // One block for all rows keeps them contiguous, which the bulk copies rely on.
    auto* block = static_cast<uint8_t*>(platform::heapAlloc(bytes == 0 ? 1 : bytes));
    if (block == nullptr) return false;
    std::memset(block, 0, bytes);
    for (uint16_t y = 0; y < rows; ++y) starts[y] = block + size_t(y) * width;
    table.rows = starts;
    ++heldCount;
    return true;
}

bool freeRowTable(RowTable& table) {
    if (heldCount == 0) return false;
    const HeldTable& held = heldTables[heldCount - 1];
    if (table.rows != nullptr) {
        for (uint16_t y = 0; y < held.rows; ++y) table.rows[y] = nullptr;
    }
    table.rows = nullptr;
    --heldCount;
    return true;
}

void copyBlockToFrame(const uint8_t* source, uint16_t sourceStride, uint16_t width, uint16_t rows,
                      uint8_t* destination) {
    platform::disableInterrupts();
#ifdef __SSE2__
    // The views' rows (158 pixels) go 16 at a time, the last 16 ending with the row, in place of
    // a library call for each of some 300 rows a frame. Source and destination never overlap.
    if (width >= 16) {
        const uint16_t lastChunk = uint16_t(width - 16);
        for (uint16_t r = 0; r < rows; ++r) {
            for (uint16_t x = 0; x < lastChunk; x += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + lastChunk),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + lastChunk)));
            source += sourceStride;
            destination += 320;
        }
        platform::enableInterrupts();
        return;
    }
#endif
    for (uint16_t r = 0; r < rows; ++r) {
        std::memcpy(destination, source, width);
        source += sourceStride;
        destination += 320;
    }
    platform::enableInterrupts();
}

void buildMaterialUnions() {
    diggableSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set);
    solidSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set).addSet(rockSet);
    stampAsIsSet = MaterialSet{}.addSet(dirtSet).addSet(dirt2Set).addSet(passableSet);
}
