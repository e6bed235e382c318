#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/startup/options.h"
#include "game/weapons/bonus.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"

namespace {

class Bonuses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One arena for the whole test program, whichever suite comes first.
        if (!arena.rows) {
            resetRowTables();
            ASSERT_TRUE(allocRowTable(arena, arenaWidth, arenaHeight));
        }
        buildMaterialUnions();
        // Blank banks: the explosions a bonus makes stamp their (empty) holes from them.
        static uint8_t bank16[sprites16Count * 256], bank7[sprites7Count * 49], bank4[sprites4Count * 16];
        sprites16 = bank16;
        sprites7 = bank7;
        sprites4 = bank4;
    }
    void SetUp() override {
        options = defaultOptions;
        clearPools();
        // Open air above a dirt floor at row 300.
        for (int y = 0; y < arenaHeight; ++y) std::memset(arena.rows[y], y >= 300 ? 12 : 160, arenaWidth);
        randomSeed = 4242;
    }
};

}  // namespace

TEST_F(Bonuses, NoSlotsOrFullSlotsMeanNoSpawn) {
    options.maxBonuses = 0;
    spawnBonus();
    EXPECT_EQ(bonuses[1].kind, 0);
    options.maxBonuses = 2;
    bonuses[1].kind = bonusHealth;
    bonuses[2].kind = bonusHealth;
    const uint32_t seed = randomSeed;
    spawnBonus();
    EXPECT_EQ(randomSeed, seed);  // nothing drawn
}

TEST_F(Bonuses, SpawnedBonusesKeepApartAndNeverCarryABannedWeapon) {
    options.maxBonuses = 8;
    for (int w = 0; w < weaponCount; ++w) options.weaponAvailability[w] = w == 14 ? availableAsBonus : availabilityBanned;
    // Each bonus lands before the next appears, so the spacing is measured on the floor.
    for (int round = 0; round < 8; ++round) {
        spawnBonus();
        for (int f = 0; f < 400; ++f)
            for (int i = 1; i <= 8; ++i)
                if (bonuses[i].kind) updateBonus(i);
    }
    for (int i = 1; i <= 8; ++i) {
        ASSERT_NE(bonuses[i].kind, 0) << i;
        if (bonuses[i].kind == bonusWeapon) {
            EXPECT_EQ(bonuses[i].weapon, 15);
        }
        EXPECT_GE(bonuses[i].y >> 16, 297);
        for (int j = 1; j < i; ++j) EXPECT_GE(std::abs(bonuses[i].x - bonuses[j].x), 30) << i << " " << j;
        EXPECT_GE(bonuses[i].timer, 3000 - 400 * 8);
    }
}

TEST_F(Bonuses, ABonusFallsBouncesAtFortyPercentAndSettles) {
    options.maxBonuses = 1;
    bonuses[1] = {};
    bonuses[1].kind = bonusHealth;
    bonuses[1].x = 100;
    bonuses[1].y = 200 << 16;
    bonuses[1].timer = 4000;  // outlives the test
    bool bounced = false;
    for (int f = 0; f < 1000; ++f) {
        const int32_t before = bonuses[1].vy;
        updateBonus(1);
        if (before > 0 && bonuses[1].vy < 0) {
            bounced = true;
            EXPECT_LE(std::abs(bonuses[1].vy), before * 40 / 100 + 1500);
        }
    }
    EXPECT_TRUE(bounced);
    // At rest it rocks by less than a pixel on the floor.
    EXPECT_LT(std::abs(bonuses[1].vy), 1600);
    EXPECT_GE(bonuses[1].y >> 16, 298);
    EXPECT_LE(bonuses[1].y >> 16, 299);
}

TEST_F(Bonuses, AnExpiredBonusFreesItsSlot) {
    options.maxBonuses = 1;
    bonuses[1] = {};
    bonuses[1].kind = bonusWeapon;
    bonuses[1].x = 100;
    bonuses[1].y = 299 << 16;
    bonuses[1].timer = 2;
    updateBonus(1);
    EXPECT_EQ(bonuses[1].kind, bonusWeapon);
    updateBonus(1);
    EXPECT_EQ(bonuses[1].kind, 0);
}

TEST_F(Bonuses, AnArenaWithoutRoomGivesUpTheSpawn) {
    options.maxBonuses = 5;
    for (int y = 0; y < arenaHeight; ++y) std::memset(arena.rows[y], 20, arenaWidth);
    spawnBonus();  // returns, and the slot stays free
    EXPECT_EQ(bonuses[1].kind, 0);
}

TEST_F(Bonuses, SpotsNextToSolidOrTheEdgeAreRefused) {
    options.maxBonuses = 1;
    EXPECT_TRUE(isBonusSpotFree(100, 100, 1));
    EXPECT_FALSE(isBonusSpotFree(100, 298, 1));  // the square reaches the floor
    EXPECT_FALSE(isBonusSpotFree(1, 100, 1));    // the square reaches past the edge
}

TEST_F(Bonuses, TheSpacingIsMeasuredFromWhereTheNewBonusWillLand) {
    options.maxBonuses = 2;
    bonuses[2] = {};
    bonuses[2].kind = bonusHealth;
    bonuses[2].x = 100;
    bonuses[2].y = 297 << 16;  // lying on the floor
    // High above it, but it would land next to it.
    EXPECT_FALSE(isBonusSpotFree(110, 100, 1));
    EXPECT_TRUE(isBonusSpotFree(130, 100, 1));
    // Its own slot does not count against it.
    EXPECT_TRUE(isBonusSpotFree(110, 100, 2));
    // Above a shelf of dirt it lands far from the one on the floor.
    for (int y = 150; y < 153; ++y) std::memset(arena.rows[y] + 90, 12, 40);
    EXPECT_TRUE(isBonusSpotFree(110, 100, 1));
}

TEST_F(Bonuses, AnOptionSetBanningEveryWeaponGivesHealthBonuses) {
    options.maxBonuses = 8;
    std::memset(options.weaponAvailability, availabilityBanned, sizeof options.weaponAvailability);
    for (int i = 1; i <= 8; ++i) spawnBonus();
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(bonuses[i].kind, bonusHealth) << i;
}
