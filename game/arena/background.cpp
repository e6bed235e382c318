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

}  // namespace

// Each pixel is the mean of its upper and left neighbours and a draw; the loops keep the seed and
// the rows in registers and put the seed back at the end, drawing exactly as Random would.
void generateDirtBackground() {
    uint32_t seed = randomSeed;
    uint8_t* const* rows = arena.rows;
    rows[0][0] = static_cast<uint8_t>(firstDirt + randomFrom(seed, 7));
    for (int y = 1; y < arenaHeight; ++y)
        rows[y][0] = static_cast<uint8_t>((rows[y - 1][0] + randomFrom(seed, 7) + firstDirt) / 2);
    uint8_t* top = rows[0];
    for (int x = 1; x < arenaWidth; ++x)
        top[x] = static_cast<uint8_t>((top[x - 1] + randomFrom(seed, 7) + firstDirt) / 2);
    for (int y = 1; y < arenaHeight; ++y) {
        const uint8_t* above = rows[y - 1];
        uint8_t* row = rows[y];
        unsigned left = row[0];
        for (int x = 1; x < arenaWidth; ++x) {
            left = (left + above[x] + randomFrom(seed, 8) + firstDirt) / 3;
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
        for (int c = 0; c < 16; ++c) {
            for (int r = 0; r < 16; ++r) {
                uint8_t p = sprite[r * 16 + c];
                if (p == 0 || !isInsideArena(cx + c, cy + r)) continue;
                uint8_t q = arenaPixel(cx + c, cy + r);
                setArenaPixel(cx + c, cy + r, q >= 176 && q <= 180 ? static_cast<uint8_t>((p + q) / 2) : p);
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
