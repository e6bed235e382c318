// Fires every weapon in the same scene and writes what the players would see: worm 1 stands in a
// dug cave and fires at worm 2 some 60 pixels away; the picture is taken a few frames after the
// trigger is pulled, again once the shots have had time to land, and once more when the dust has
// settled. Three contact sheets put the first view of all forty side by side.
//
// usage: weapon_review_tool GRUBO.CHR OUTPUT_DIRECTORY
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/graphics.h"
#include "common/palette.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/arena/arena_build.h"
#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/round/round.h"
#include "game/sound/sound.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/movement.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

namespace {

// Frames after the trigger is first pulled: in flight, landing, and what is left afterwards.
constexpr int captureFrames[] = {5, 70, 250};
constexpr const char* captureNames[] = {"early", "late", "after"};
constexpr int captureCount = 3;
constexpr int lastFrame = 250;
// Fire is held this long: automatic weapons fire a burst, and the first picture is taken during it.
constexpr int triggerFrames = 6;
constexpr int settleFrames = 40;
constexpr int shooterX = 90, targetX = 150, standY = 160;
constexpr int aimSlightlyUp = 95;

constexpr int sheetColumns = 8, sheetRows = 5, tile = viewSize, gap = 2;
constexpr int sheetWidth = sheetColumns * (tile + gap), sheetHeight = sheetRows * (tile + gap);

std::string outputDirectory;
std::vector<uint8_t> scene;  // the arena as built, restored before each weapon

uint8_t texel(int sprite, int x, int y) { return sprite16(sprite)[(y & 15) * 16 + (x & 15)]; }

// Dirt everywhere, a wide cave with a dip in its floor, a rock shelf hanging from its roof, a
// rock band near the bottom; then the arena's own shading pass.
void buildScene() {
    for (int y = 0; y < arenaHeight; ++y) {
        for (int x = 0; x < arenaWidth; ++x) {
            double ex = (x - 180) / 150.0, ey = (y - 135) / 45.0;
            bool cave = ex * ex + ey * ey < 1.0 && y < 168;
            bool rock = (y > 318 && y < 334) || (x > 150 && x < 230 && y > 90 && y < 98) ||
                        ((x - 330) * (x - 330) + (y - 150) * (y - 150) < 120);
            uint8_t c = texel(dirtTextureSprite + ((x / 16 + y / 16) & 1), x, y);
            if (rock) c = static_cast<uint8_t>(19 + (x * 7 + y * 13) % 11);
            if (cave) c = texel(holeTextureSprite + ((x / 16 + y / 16) & 1), x, y);
            setArenaPixel(x, y, c);
        }
    }
    shadeArena();
    scene.assign(arena.rows[0], arena.rows[0] + arenaWidth * arenaHeight);
}

void restoreScene() { std::memcpy(arena.rows[0], scene.data(), scene.size()); }

void placeWorm(int i, int x, int facing) {
    Worm& w = worms[i];
    w.x = x << 16;
    w.y = standY << 16;
    w.vx = w.vy = 0;
    w.alive = 1;
    w.lives = 5;
    w.controlsFree = 1;
    w.respawnTimer = 0;
    w.respawnRequested = 0;
    w.facing = static_cast<uint8_t>(facing);
    w.aim = (facing ? 96 : 32) << 16;
    w.health = static_cast<int16_t>(options.maxHealth[i]);
    w.spriteFrame = 16;
    w.muzzleTimer = -1;
}

void step() {
    ++frameCounter;
    updateWorms();
    renderFrame();
    for (int v = 0; v < viewCount; ++v)
        if ((viewShake[v] >> 16) > 0) viewShake[v] -= shakeDecay;
}

// WEAPON_REVIEW_TRACE=n prints, for weapon n, every busy shot and the target's health per frame.
int traceWeapon = 0;

void trace(int f) {
    std::printf("frame %d: target (%d, %d) health %d; shots", f, wormPixelX(worms[1]), wormPixelY(worms[1]),
                worms[1].health);
    for (const Shot& s : shots)
        if (s.type != 0) std::printf(" (%d, %d)", s.x >> 16, s.y >> 16);
    std::printf("\n");
}

void holdFire(bool down) { keyDown[boundKey(0, actionFire)] = down ? 1 : 0; }

bool writeFrame(const std::string& name) {
    std::string file = outputDirectory + "/" + name + ".png";
    if (!platform::writeIndexedPng(file, frameBuffer, frameWidth, frameHeight, basePalette, 2)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// The first view of the frame, with the weapon's number and name on it, into its tile.
void addToSheet(std::vector<uint8_t>& sheet, int weapon) {
    char label[32];
    std::snprintf(label, sizeof label, "%d %s", weapon, weaponNames[weapon]);
    drawText(2, 2, label, 119, frameBuffer);
    int col = (weapon - 1) % sheetColumns, row = (weapon - 1) / sheetColumns;
    for (int y = 0; y < tile; ++y)
        std::memcpy(&sheet[(row * (tile + gap) + y) * sheetWidth + col * (tile + gap)], frameBuffer + y * frameWidth, tile);
}

// One weapon from a fresh scene: the same arena, worms, pools and seed every time.
void fire(int weapon, std::vector<uint8_t> (&sheets)[captureCount]) {
    restoreScene();
    clearPools();
    resetWorms();
    for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
    for (int v = 0; v < viewCount; ++v) viewShake[v] = 0;
    whiteFlash = 0;
    frameCounter = 0;
    randomSeed = 0x5EED0000u + static_cast<uint32_t>(weapon);
    placeWorm(0, shooterX, 1);
    placeWorm(1, targetX, 0);
    for (int i = 0; i < wormCount; ++i) {
        Worm& w = worms[i];
        for (int s = 1; s <= slotCount; ++s) {
            w.slotWeapon[s] = static_cast<uint16_t>(i == 0 ? weapon : 39);
            w.ammo[s] = weaponTable[w.slotWeapon[s]].magazineSize;
            w.loaded[s] = 1;
            w.fireDelay[s] = -1;
        }
    }
    for (int f = 0; f < settleFrames; ++f) step();
    worms[0].aim = aimSlightlyUp << 16;

    char name[64];
    for (int f = 1; f <= lastFrame; ++f) {
        holdFire(f <= triggerFrames);
        step();
        if (traceWeapon == weapon) trace(f);
        for (int c = 0; c < captureCount; ++c) {
            if (f != captureFrames[c]) continue;
            std::snprintf(name, sizeof name, "weapon_%02d_%s", weapon, captureNames[c]);
            writeFrame(name);
            addToSheet(sheets[c], weapon);
        }
    }
    int busyShots = 0, busyFragments = 0, busyExplosions = 0;
    for (const Shot& s : shots) busyShots += s.type != 0;
    for (const Fragment& f : fragments) busyFragments += f.type != 0;
    for (const Explosion& e : explosions) busyExplosions += e.type != 0;
    std::printf("%2d %-13s  at frame %d: %3d shots %3d fragments %3d explosions; target health %d, lives %d\n",
                weapon, weaponNames[weapon], lastFrame, busyShots, busyFragments, busyExplosions, worms[1].health,
                worms[1].lives);
}

bool writeSheet(const std::vector<uint8_t>& sheet, const char* name) {
    std::string file = outputDirectory + "/" + name + ".png";
    return platform::writeIndexedPng(file, sheet.data(), sheetWidth, sheetHeight, basePalette, 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GRUBO.CHR OUTPUT_DIRECTORY\n", argv[0]);
        return 1;
    }
    outputDirectory = argv[2];
    if (const char* t = std::getenv("WEAPON_REVIEW_TRACE")) traceWeapon = std::atoi(t);
    platform::startMachine(1, argv);

    std::vector<uint8_t> bank16(sprites16Bytes), bank7(sprites7Bytes), bank4(sprites4Bytes), frame(frameBytes);
    sprites16 = bank16.data();
    sprites7 = bank7.data();
    sprites4 = bank4.data();
    frameBuffer = frame.data();
    loadGraphicsBank(argv[1]);

    resetRowTables();
    if (!allocRowTable(arena, arenaWidth, arenaHeight)) {
        std::fprintf(stderr, "no memory for the arena\n");
        return 1;
    }
    buildMaterialUnions();
    soundEnabled = 0;
    options = defaultOptions;
    options.shadows = 1;
    options.screenSync = 0;
    options.maxBonuses = 0;
    options.showMap = 1;
    options.bloodAmount = 100;
    options.loadingTimes = 100;
    computeLoadingTimes();
    computeBloodCounts();
    resetBasePalette();
    setWormColours(0);
    setWormColours(1);
    buildScene();

    std::vector<uint8_t> sheets[captureCount];
    for (auto& sheet : sheets) sheet.assign(sheetWidth * sheetHeight, 0);
    for (int weapon = 1; weapon <= weaponCount; ++weapon) fire(weapon, sheets);
    for (int c = 0; c < captureCount; ++c)
        if (!writeSheet(sheets[c], (std::string("sheet_") + captureNames[c]).c_str())) return 1;
    std::printf("pictures in %s\n", outputDirectory.c_str());
    return 0;
}
