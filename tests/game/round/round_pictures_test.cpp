// A round played from this test with the real graphics bank: pictures of it are written to
// pictures/ in the build directory for a person to look at, and the states they show are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/graphics.h"
#include "common/palette.h"
#include "common/random.h"
#include "game/arena/arena_build.h"
#include "game/render/palette.h"
#include "game/weapons/tables.h"
#include "platform/pc/platform.h"
#include "tests/game/worms/game_fixture.h"

namespace {

class RoundPictures : public GameFixture {
protected:
    static constexpr const char* bankFile = GRUBO_BINARY_DIR "/data/grubo.chr";
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(std::filesystem::exists(bankFile)) << "the data target builds " << bankFile;
        loadGraphicsBank(bankFile);
        options.shadows = 1;
        options.maxHealth[0] = options.maxHealth[1] = 100;
        resetBasePalette();
        setWormColours(0);
        setWormColours(1);
        setPalette(basePalette);
        std::filesystem::create_directories(GRUBO_BINARY_DIR "/pictures");
        randomSeed = 20240611;
        resetWorms();
        for (int i = 0; i < wormCount; ++i) {
            Worm& w = worms[i];
            w.lives = options.startLives;
            w.respawnRequested = 1;
            w.controlsFree = 1;
            for (int s = 1; s <= slotCount; ++s) w.slotWeapon[s] = static_cast<uint16_t>(s * 7 + i);
        }
        fadeLevel = fullLevel;
        roundEnding = 0;
    }
    void TearDown() override {
        resetBasePalette();
        GameFixture::TearDown();
    }

    void picture(const std::string& name) {
        uint8_t dac[768];
        readPalette(dac);
        platform::writeIndexedPng(std::string(GRUBO_BINARY_DIR "/pictures/") + name + ".png", frameBuffer, 320, 200,
                                  dac, 3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runOneFrame(false);
    }
    bool standing(int i) {
        const Worm& w = worms[i];
        int x = wormPixelX(w), y = wormPixelY(w);
        return y + 4 >= arenaHeight || !passableSet.contains(arenaPixel(x, y + 4));
    }
};

TEST_F(RoundPictures, BothWormsSpawnOnTheGroundOfAGeneratedArena) {
    generateArena();
    shadeArena();
    applyRoundShadows(true);
    int waited = 0;
    while (!(worms[0].alive && worms[1].alive) && waited < 400) {
        runOneFrame(false);
        ++waited;
    }
    ASSERT_TRUE(worms[0].alive && worms[1].alive) << "after " << waited << " frames";
    EXPECT_GE(waited, 150) << "the round-start timer runs first";
    frames(40);
    for (int i = 0; i < wormCount; ++i) {
        EXPECT_TRUE(standing(i)) << "worm " << i;
        EXPECT_EQ(worms[i].vy, 0) << "worm " << i;
    }
    picture("round_spawned");
}

// A stage built for the moves: open background, ground from row 200 with a one-pixel step at
// column 120, a rock wall at 230, and a dirt bank on the left to dig into.
TEST_F(RoundPictures, AWormWalksClimbsJumpsBouncesAndDigs) {
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, static_cast<uint8_t>(160 + ((x / 16 + y / 16) & 3)));
    fillRect(0, 200, arenaWidth - 1, arenaHeight - 1, 14);
    fillRect(120, 199, 229, 199, 15);
    fillRect(230, 120, 239, 199, 24);
    fillRect(0, 140, 45, 199, 13);
    applyRoundShadows(true);
    Worm& w = placeWorm(0, 70, 196);
    w.facing = 1;
    w.aim = 96 << 16;
    Worm& other = placeWorm(1, 400, 196);
    other.facing = 0;
    other.aim = 32 << 16;
    cameraX[0] = 0;
    cameraY[0] = 116;
    frames(2);
    picture("move_0_start");
    EXPECT_TRUE(standing(0));

    hold(0, actionMoveRight);
    int climbedAt = -1;
    for (int f = 0; f < 150 && climbedAt < 0; ++f) {
        runOneFrame(false);
        if (wormPixelY(w) == 195) climbedAt = wormPixelX(w);
    }
    EXPECT_GE(climbedAt, 115) << "climbed the step at column 120";
    EXPECT_LE(climbedAt, 121);
    picture("move_1_climbed_step");

    hold(0, actionJump);
    runOneFrame(false);
    hold(0, actionJump, false);
    int highest = wormPixelY(w);
    for (int f = 0; f < 14; ++f) {
        runOneFrame(false);
        highest = std::min(highest, wormPixelY(w));
    }
    EXPECT_LT(highest, 185);
    picture("move_2_jump");

    bool bounced = false;
    for (int f = 0; f < 200 && !bounced; ++f) {
        int32_t before = w.vx;
        runOneFrame(false);
        bounced = before > 0 && w.vx < 0;
    }
    EXPECT_TRUE(bounced) << "bounced off the rock wall";
    EXPECT_LT(wormPixelX(w), 230);
    frames(2);
    picture("move_3_bounced_off_wall");
    hold(0, actionMoveRight, false);

    // Walk back to the bank, then dig into it: the pair, apart, walk a little, the pair again.
    hold(0, actionMoveLeft);
    for (int f = 0; f < 400 && wormPixelX(w) > 53; ++f) runOneFrame(false);
    EXPECT_LE(wormPixelX(w), 53);
    for (int round = 0; round < 6; ++round) {
        hold(0, actionMoveRight);
        runOneFrame(false);
        hold(0, actionMoveRight, false);
        frames(10);
    }
    hold(0, actionMoveLeft, false);
    frames(5);
    picture("move_4_dug_tunnel");
    EXPECT_LT(wormPixelX(w), 40) << "the worm went into its tunnel";
    EXPECT_FALSE(inSet(arenaPixel(35, 196), diggableSet)) << "the bank is dug open where the worm went";
}

// The worm's extras: the weapon name over it while Change is held, the muzzle flash of a shot,
// and a thrown rope with its hook.
TEST_F(RoundPictures, ChangeLabelMuzzleFlashAndRope) {
    fill(openColour);
    fillRect(0, 200, arenaWidth - 1, arenaHeight - 1, 14);
    applyRoundShadows(true);
    Worm& w = placeWorm(0, 200, 196);
    placeWorm(1, 420, 196);
    w.aim = 80 << 16;  // up and to the right
    for (int s = 1; s <= slotCount; ++s) {  // guns, loaded and ready
        w.slotWeapon[s] = static_cast<uint16_t>(20 + s);
        w.ammo[s] = weaponTable[20 + s].magazineSize;
        w.fireDelay[s] = -1;
    }
    frames(3);
    std::vector<uint8_t> plain(frame.begin(), frame.end());

    hold(0, actionChange);
    frames(1);
    hold(0, actionChange, false);
    picture("extra_0_change_label");
    // The label sits in the rows just above the worm, centred on it (view 0 shows it at 80, 80).
    int changed = 0;
    for (int y = 68; y < 75; ++y)
        for (int x = 50; x < 110; ++x) changed += frame[y * 320 + x] != plain[y * 320 + x];
    EXPECT_GT(changed, 10) << "the weapon name is written over the worm";

    hold(0, actionFire);
    frames(1);
    hold(0, actionFire, false);
    EXPECT_EQ(w.firing, 1);
    picture("extra_1_muzzle_flash");

    hold(0, actionChange);
    hold(0, actionJump);
    frames(1);
    hold(0, actionJump, false);
    hold(0, actionChange, false);
    frames(6);
    EXPECT_EQ(w.ropeOut, 1);
    picture("extra_2_rope");
}

}  // namespace
