#include "game/arena/arena_build.h"

#include "common/arena.h"
#include "common/files.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"
#include "game/arena/background.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "platform/pc/platform.h"

namespace {

int draw(uint32_t n) { return static_cast<int>(Random(n)); }

// The tunnels are dug with this hole kind, always in dig mode.
constexpr int tunnelHole = 1;

// Each big rock is four 16 x 16 sprites: top-left, top-right, bottom-left, bottom-right.
constexpr uint8_t bigRocks[3][4] = {
    {98, 60, 61, 62},
    {63, 75, 85, 86},
    {89, 90, 97, 96},
};
constexpr int firstSmallRock = 3;

void digTunnels() {
    const HoleType& hole = holeTable[tunnelHole];
    int n = draw(50) + 5;
    for (int t = 0; t < n; ++t) {
        int x = draw(arenaWidth) - 8;
        int y = draw(arenaHeight) - 8;
        int dx = draw(11) - 5;
        int dy = draw(5) - 2;
        int segments = draw(12);
        for (int s = 0; s <= segments; ++s) {
            int len = draw(5);
            for (int step = 0; step <= len; ++step) {
                x += dx;
                y += dy;
                const uint8_t* texture = sprite16(hole.texture + draw(hole.textureVariants));
                stampHole(x, y, sprite16(hole.shape), texture, stampDig);
            }
            // Back to where the segment started plus one step: the tunnel winds forward slowly
            // while each segment's run of holes widens it.
            x -= len * dx;
            y -= len * dy;
            x += draw(7) - 3;
            y += draw(15) - 7;
        }
    }
}

void placeBigRocks() {
    int n = draw(15) + 5;
    for (int i = 0; i < n; ++i) {
        int x, y;
        do {
            x = draw(arenaWidth) - 16;
            y = draw(arenaHeight) - 16;
            if (draw(4) == 0) y = arenaHeight - 1 - draw(20);  // a quarter of them sit on the floor
        } while (!isAreaFreeOfRock(x, y, 32));
        const uint8_t* rock = bigRocks[draw(3)];
        stampSprite16(x, y, sprite16(rock[0]));
        stampSprite16(x + 16, y, sprite16(rock[1]));
        stampSprite16(x, y + 16, sprite16(rock[2]));
        stampSprite16(x + 16, y + 16, sprite16(rock[3]));
    }
}

void placeSmallRocks() {
    int n = draw(25) + 5;
    for (int i = 0; i < n; ++i) {
        int x, y;
        do {
            x = draw(arenaWidth) - 8;
            y = draw(arenaHeight) - 8;
            if (draw(5) == 0) y = arenaHeight - 1 - draw(13);
        } while (!isAreaFreeOfRock(x, y, 15));
        stampSprite16(x, y, sprite16(firstSmallRock + draw(6)));
    }
}

}  // namespace

std::string arenaFileName() {
    // An option set is a file like any other: a name in it with a directory part names no arena
    // of ours, and the arena is generated.
    return isNameInDirectory(options.arenaName.str()) ? options.arenaName.str() + ".lev" : std::string();
}

bool loadArenaFile(const std::string& fileName) {
    platform::DosFile file;
    if (!file.openRead(fileName)) return false;
    for (int y = 0; y < arenaHeight; ++y) {
        if (file.read(arena.rows[y], arenaWidth) < size_t(arenaWidth)) break;
    }
    file.close();
    return true;
}

void generateArena() {
    generateBackground();
    digTunnels();
    placeBigRocks();
    placeSmallRocks();
}

void shadeArena() {
    const bool shadows = options.shadows != 0;
    // What a pixel becomes depends only on itself and on what kind of pixel lies up and to the
    // right of it (solid, rock, both or neither): one table for each kind.
    uint8_t shaded[4 * 256];
    for (int kind = 0; kind < 4; ++kind) {
        const bool solidCaster = kind & 1, rockCaster = kind & 2;
        for (int pixel = 0; pixel < 256; ++pixel) {
            uint8_t result = static_cast<uint8_t>(pixel);
            if (shadows && litBackgroundSet.contains(result) && solidCaster) {
                result = static_cast<uint8_t>(pixel + shadowShift);
            } else if (pixel >= 12 && pixel <= 18 && rockCaster) {
                // Dirt at the foot of a rock lies in its shade.
                result = static_cast<uint8_t>(pixel - 2 < 12 ? 12 : pixel - 2);
            }
            shaded[kind * 256 + pixel] = result;
        }
    }
    // Each caster colour gives the start of its kind's table, so a pixel costs one add between
    // its two look-ups.
    uint16_t casterTable[256];
    for (int colour = 0; colour < 256; ++colour) {
        casterTable[colour] = static_cast<uint16_t>(256 * ((solidSet.contains(uint8_t(colour)) ? 1 : 0) |
                                                           (rockSet.contains(uint8_t(colour)) ? 2 : 0)));
    }
    // Every pixel is shaded by its caster as it was before any shading: going up from the bottom
    // row, the row a pixel reads its caster from is always still untouched.
    for (int y = arenaHeight - 1; y >= shadowOffset; --y) {
        uint8_t* row = arena.rows[y];
        const uint8_t* casters = arena.rows[y - shadowOffset] + shadowOffset;
        for (int x = 0; x <= arenaWidth - 1 - shadowOffset; ++x) row[x] = shaded[casterTable[casters[x]] + row[x]];
    }
}

void buildArena() {
    if (!options.randomArena) {
        if (loadArenaFile(arenaFileName())) {
            shadeArena();
            return;
        }
    }
    options.randomArena = 1;
    options.arenaName.set("");
    seedRandomFromClock();
    generateArena();
    shadeArena();
    seedRandomFromClock();
}

bool arenaNeedsRebuild() {
    return options.regenerateLevel != 0 || loadedArenaName.str() != options.arenaName.str();
}
