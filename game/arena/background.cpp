// The background steps of the arena generator, shared with the editor.
#include "game/arena/background.h"

#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"

namespace {

constexpr int firstDirt = 12;
constexpr int firstPatchSprite = 69;
constexpr int firstStampSprite = 56;

int draw(uint32_t n) { return static_cast<int>(Random(n)); }

// The generator four draws at a time: seed(n + 4) = seed(n) x fourStepFactor + fourStepIncrement,
// so four interleaved seeds together draw exactly what one would.
constexpr uint32_t fourStepFactor = randomFactor * randomFactor * randomFactor * randomFactor;
constexpr uint32_t fourStepIncrement = randomFactor * randomFactor * randomFactor + randomFactor * randomFactor +
                                       randomFactor + 1u;

}  // namespace

// Each pixel is the mean of its left and upper neighbours and a draw of 0..7 (the top three bits
// of the stepped seed). Done pixel by pixel, both the seed and the mean wait on the step before;
// here each row first draws its 503 numbers on four interleaved seeds, then takes the means four
// at a time from the pixel before them: floor((floor(a / 3) + b) / 3) = floor((a + 3b) / 9), so
// the fourth mean is (left + t0 + 3 t1 + 9 t2 + 27 t3) / 81 and the others are as direct. The
// seed left in randomSeed and every pixel are those of the plain loop.
void generateDirtBackground() {
    uint32_t seed = randomSeed;
    uint8_t* const* rows = arena.rows;
    rows[0][0] = static_cast<uint8_t>(firstDirt + randomFrom(seed, 7));
    for (int y = 1; y < arenaHeight; ++y)
        rows[y][0] = static_cast<uint8_t>((rows[y - 1][0] + randomFrom(seed, 7) + firstDirt) / 2);
    uint8_t* top = rows[0];
    for (int x = 1; x < arenaWidth; ++x)
        top[x] = static_cast<uint8_t>((top[x - 1] + randomFrom(seed, 7) + firstDirt) / 2);
    constexpr int quads = (arenaWidth - 1) / 4;  // 125 groups of four, then 3 pixels one by one
    uint32_t term[arenaWidth];                    // upper neighbour + draw + 12, from x = 1
    for (int y = 1; y < arenaHeight; ++y) {
        const uint8_t* above = rows[y - 1];
        uint8_t* row = rows[y];
        uint32_t s0 = seed * randomFactor + 1u;
        uint32_t s1 = s0 * randomFactor + 1u;
        uint32_t s2 = s1 * randomFactor + 1u;
        uint32_t s3 = s2 * randomFactor + 1u;
        for (int q = 0; q < quads; ++q) {
            const int x = 1 + 4 * q;
            term[x] = above[x] + (s0 >> 29) + firstDirt;
            term[x + 1] = above[x + 1] + (s1 >> 29) + firstDirt;
            term[x + 2] = above[x + 2] + (s2 >> 29) + firstDirt;
            term[x + 3] = above[x + 3] + (s3 >> 29) + firstDirt;
            seed = s3;
            s0 = s0 * fourStepFactor + fourStepIncrement;
            s1 = s1 * fourStepFactor + fourStepIncrement;
            s2 = s2 * fourStepFactor + fourStepIncrement;
            s3 = s3 * fourStepFactor + fourStepIncrement;
        }
        for (int x = 1 + 4 * quads; x < arenaWidth; ++x) term[x] = above[x] + randomFrom(seed, 8) + firstDirt;
        uint32_t left = row[0];
        for (int q = 0; q < quads; ++q) {
            const int x = 1 + 4 * q;
            const uint32_t two = term[x] + 3 * term[x + 1];
            const uint32_t three = two + 9 * term[x + 2];
            const uint32_t four = three + 27 * term[x + 3];
            row[x] = static_cast<uint8_t>((left + term[x]) / 3);
            row[x + 1] = static_cast<uint8_t>((left + two) / 9);
            row[x + 2] = static_cast<uint8_t>((left + three) / 27);
            left = (left + four) / 81;
            row[x + 3] = static_cast<uint8_t>(left);
        }
        for (int x = 1 + 4 * quads; x < arenaWidth; ++x) {
            left = (left + term[x]) / 3;
            row[x] = static_cast<uint8_t>(left);
        }
    }
    randomSeed = seed;
}

void blendPatches() {
    int n = draw(100);
    for (int i = 0; i < n; ++i) {
        int cx = draw(arenaWidth) - 8;
        int cy = draw(arenaHeight) - 8;
        const uint8_t* sprite = sprite16(firstPatchSprite + draw(4));
        // Each pixel of the patch lands on a pixel of its own, so going along the arena's rows
        // gives what any order would; the square is cut to the arena first.
        const int firstRow = cy < 0 ? -cy : 0, endRow = cy + 16 > arenaHeight ? arenaHeight - cy : 16;
        const int firstColumn = cx < 0 ? -cx : 0, endColumn = cx + 16 > arenaWidth ? arenaWidth - cx : 16;
        for (int r = firstRow; r < endRow; ++r) {
            uint8_t* row = arena.rows[cy + r] + cx;
            const uint8_t* patch = sprite + r * 16;
            for (int c = firstColumn; c < endColumn; ++c) {
                const uint8_t p = patch[c], q = row[c];
                if (p != 0) row[c] = q >= 176 && q <= 180 ? static_cast<uint8_t>((p + q) / 2) : p;
            }
        }
    }
}

void placeStamps() {
    int n = draw(15);
    for (int i = 0; i < n; ++i) {
        int x = draw(arenaWidth) - 8;
        int y = draw(arenaHeight) - 8;
        stampSprite16(x, y, sprite16(firstStampSprite + draw(4)));
    }
}

void generateBackground() {
    generateDirtBackground();
    blendPatches();
    placeStamps();
}
