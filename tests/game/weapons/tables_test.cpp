/*
 * Checks the constant tables that describe directions, weapons, holes, fragments, explosions and
 * bonuses, and the two tables computed from the options. Some tests compare chosen rows with known
 * values, while others walk whole tables and test rules that rows must keep, such as references
 * that stay inside the table they point to. Rows count from 1, and weapons are mostly looked up by
 * name through weaponNumber. The computed tables change only when computeLoadingTimes or
 * computeBloodCounts runs, so the tests call these after setting an option.
 */
#include "game/weapons/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/startup/options.h"

namespace {

// Searches the names from 1 upward and returns 0, which is no weapon's number, if none matches.
// The name must match exactly, capitals and spaces included.
int weaponNumber(const std::string& name) {
    for (int w = 1; w <= weaponCount; ++w)
        if (name == weaponNames[w]) return w;
    return 0;
}

TEST(DirectionVectors, KnownEntries) {
    struct Case { int index; int32_t x, y; };
    // Directions run 0 down, 32 left, 64 up, 96 right, with y growing downward and 65536 as length
    // 1. Entry 16 lies halfway between down and left, so both parts are 46341.
    const Case cases[] = {
        {0, 0, 65536}, {1, -3216, 65457}, {16, -46341, 46341},
        {32, -65536, 0}, {64, 0, -65536}, {96, 65536, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directionVectors[c.index].x, c.x) << c.index;
        EXPECT_EQ(directionVectors[c.index].y, c.y) << c.index;
    }
}

TEST(DirectionVectors, EveryEntryIsARoundedUnitVectorOfItsAngle) {
    for (int k = 0; k < directionCount; ++k) {
        double angle = k * M_PI / 64;
        // A difference of at most 0.5 means rounding to the nearest integer: for k = 16 the exact
        // value is 46340.95 and the table holds 46341. The sine is added because x is its
        // negative.
        EXPECT_LE(std::abs(directionVectors[k].x + 65536 * std::sin(angle)), 0.5) << k;
        EXPECT_LE(std::abs(directionVectors[k].y - 65536 * std::cos(angle)), 0.5) << k;
    }
}

TEST(WeaponMenuOrder, IsTheAlphabeticalOrderOfTheNames) {
    // Starts empty, so the first name passes as long as it has at least one character.
    std::string previous;
    bool seen[weaponCount + 1] = {};
    for (int position = 1; position <= weaponCount; ++position) {
        int w = weaponMenuOrder[position];
        // These two stop the test on failure, because w is used as an index into seen just below.
        ASSERT_GE(w, 1);
        ASSERT_LE(w, weaponCount);
        EXPECT_FALSE(seen[w]) << "weapon " << w << " listed twice";
        seen[w] = true;
        // Strictly less, so two weapons with the same name would fail too.
        EXPECT_LT(previous, weaponNames[w]) << "position " << position;
        previous = weaponNames[w];
    }
}

TEST(WeaponNames, FitTheirThirteenCharacters) {
    for (int w = 1; w <= weaponCount; ++w) {
        size_t length = std::string(weaponNames[w]).size();
        EXPECT_GE(length, 1u) << w;
        EXPECT_LE(length, 13u) << w;
    }
}

TEST(HoleTable, ShapesAndModes) {
    struct Case { int kind; int shape; int texture; bool dig; };
    // Kinds 5 and 7 are the ones without the dig bit. The mode is tested for that bit alone, so
    // its other bits are free to differ.
    const Case cases[] = {
        {1, 0, 73, true},  {2, 1, 73, true},   {3, 2, 73, true},  {4, 37, 73, true}, {5, 0, 87, false},
        {6, 39, 73, true}, {7, 38, 82, false}, {8, 99, 73, true}, {9, 37, 73, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holeTable[c.kind].shape, c.shape) << c.kind;
        EXPECT_EQ(holeTable[c.kind].texture, c.texture) << c.kind;
        EXPECT_EQ(holeTable[c.kind].textureVariants, 2) << c.kind;
        EXPECT_EQ((holeTable[c.kind].mode & holeDigMode) != 0, c.dig) << c.kind;
    }
    // The slime ball builds dirt where it lands.
    EXPECT_EQ(weaponTable[weaponNumber("SLIMEBALL")].impactHole, 7);
}

// A shifted column or a wrong table index shows up as a reference outside its table.
TEST(TypeTables, EveryReferenceNamesAnExistingRow) {
    for (int w = 1; w <= weaponCount; ++w) {
        // A reference of 0 means none and passes the upper bounds. The paired checks then require
        // a kind and its count or interval to be both set or both 0, since one without the other
        // would be a half-filled row.
        const WeaponType& t = weaponTable[w];
        EXPECT_LE(t.impactExplosion, explosionKindCount) << weaponNames[w];
        EXPECT_LE(t.trailExplosion, explosionKindCount) << weaponNames[w];
        EXPECT_LE(t.impactHole, holeKindCount) << weaponNames[w];
        EXPECT_LE(t.impactFragmentType, fragmentKindCount) << weaponNames[w];
        EXPECT_LE(t.trailFragmentType, fragmentKindCount) << weaponNames[w];
        EXPECT_LE(t.behaviour, behaviourFast) << weaponNames[w];
        EXPECT_EQ(t.impactFragments > 0, t.impactFragmentType > 0) << weaponNames[w];
        EXPECT_EQ(t.trailExplosion > 0, t.trailExplosionInterval > 0) << weaponNames[w];
        EXPECT_EQ(t.trailFragmentType > 0, t.trailFragmentInterval > 0) << weaponNames[w];
    }
    for (int k = 1; k <= fragmentKindCount; ++k) {
        const FragmentType& t = fragmentTable[k];
        EXPECT_LE(t.endExplosion, explosionKindCount) << k;
        EXPECT_LE(t.trailExplosion, explosionKindCount) << k;
        EXPECT_LE(t.endHole, holeKindCount) << k;
        EXPECT_LE(t.endFragmentType, fragmentKindCount) << k;
        EXPECT_EQ(t.endFragments > 0, t.endFragmentType > 0) << k;
    }
    for (int k = 1; k <= explosionKindCount; ++k) EXPECT_LE(explosionTable[k].hole, holeKindCount) << k;
    for (int k = 1; k <= bonusKindCount; ++k)
        EXPECT_LE(bonusTable[k].expireExplosion, explosionKindCount) << k;
}

// One row read across all five column groups catches a value put under the wrong column.
TEST(WeaponTable, RowsReadAcrossAllColumnGroups) {
    const WeaponType& rail = weaponTable[weaponNumber("RAILGUN")];
    EXPECT_EQ(rail.speed, 1000);
    EXPECT_EQ(rail.spread, 3);
    EXPECT_EQ(rail.shotsPerFire, 10);
    EXPECT_EQ(rail.recoil, 240);
    EXPECT_EQ(rail.behaviour, behaviourFast);
    EXPECT_EQ(rail.magazineSize, 5);
    EXPECT_EQ(rail.loadingTime, 420);
    EXPECT_EQ(rail.fireSound, 9);
    EXPECT_EQ(rail.laserSight, 1);
    EXPECT_EQ(rail.hitDamage, 7);
    EXPECT_EQ(rail.pushPercent, 8);
    EXPECT_EQ(rail.wormHitChance, 0);
    EXPECT_EQ(rail.impactExplosion, 11);
    EXPECT_EQ(rail.trailExplosion, 7);
    EXPECT_EQ(rail.trailFragmentType, fragmentRailSpark);
    // Not 0, because 0 is a real sprite of the bank, as the missiles at the end of this test show.
    EXPECT_EQ(rail.sprite, -1);
    EXPECT_EQ(rail.colour, 50);

    const WeaponType& flame = weaponTable[weaponNumber("FLAMETHROWER")];
    EXPECT_EQ(flame.gravity, -300);
    EXPECT_EQ(flame.thrust, 1);
    EXPECT_EQ(flame.bounce, 1);
    EXPECT_EQ(flame.timer, 80);
    EXPECT_EQ(flame.timerRandom, 5);
    EXPECT_EQ(flame.impactHole, 2);
    EXPECT_EQ(flame.sprite, 49);
    EXPECT_EQ(flame.animFrames, 5);

    const WeaponType& knife = weaponTable[weaponNumber("KNIFE")];
    EXPECT_EQ(knife.thrust, -15);
    EXPECT_EQ(knife.behaviour, behaviourSelfPropelled);
    EXPECT_EQ(knife.bloodOnHit, 20);
    EXPECT_EQ(knife.castsShadow, 0);

    const WeaponType& jet = weaponTable[weaponNumber("JET PACK")];
    EXPECT_EQ(jet.shotsPerFire, 0);
    EXPECT_EQ(jet.recoil, 15);
    EXPECT_EQ(jet.muzzleFlashTime, 25);

    // Sprite-drawn shots may start at sprite 0 of the bank.
    for (const char* name : {"BIO MISSILE", "NUCLEARSTRIKE", "STRIKEMISSILE"})
        EXPECT_EQ(weaponTable[weaponNumber(name)].sprite, 0) << name;
}

TEST(FragmentTable, RowsReadAcrossAllColumnGroups) {
    const FragmentType& mine = fragmentTable[fragmentSeekerMine];
    EXPECT_EQ(mine.gravity, 150);
    EXPECT_EQ(mine.hitRadius, 3);
    EXPECT_EQ(mine.hitDamage, 15);
    EXPECT_EQ(mine.timer, 1200);
    EXPECT_EQ(mine.timerRandom, 200);
    EXPECT_EQ(mine.endExplosion, 2);
    EXPECT_EQ(mine.endFragments, 15);
    EXPECT_EQ(mine.endFragmentType, fragmentLargeShrapnel);
    EXPECT_EQ(mine.endFragmentColour, 68);
    EXPECT_EQ(mine.sprite, 30);
    EXPECT_EQ(mine.animFrames, 12);

    const FragmentType& spray = fragmentTable[fragmentSpray];
    EXPECT_EQ(spray.speedRandom, 800);
    EXPECT_EQ(spray.bounce, 100);
    EXPECT_EQ(spray.endHole, 5);

    EXPECT_EQ(fragmentTable[fragmentBlood].colour, 82);
    EXPECT_EQ(fragmentTable[fragmentBlood].bleedInterval, 30);
    EXPECT_EQ(fragmentTable[fragmentFirstWormFlag].sprite, 103);
    EXPECT_EQ(fragmentTable[fragmentSecondWormFlag].sprite, 104);
    EXPECT_EQ(fragmentTable[fragmentShockWave].hitRadius, 14);
}

TEST(ExplosionTable, LifetimesOfTheAnimation) {
    struct Case { int kind; int frames; };
    for (Case c : {Case{1, 48}, Case{3, 18}, Case{7, 9}}) {
        const ExplosionType& e = explosionTable[c.kind];
        // Both fields count from 0: a frame stays for frameDelay + 1 game frames, and there are
        // lastFrame + 1 of them.
        EXPECT_EQ((e.frameDelay + 1) * (e.lastFrame + 1), c.frames) << c.kind;
    }
    // A kind that hurts nothing pushes nothing either.
    for (int k = 1; k <= explosionKindCount; ++k) {
        if (explosionTable[k].damage == 0) {
            EXPECT_EQ(explosionTable[k].push, 0) << k;
        }
    }
    EXPECT_EQ(explosionTable[1].push, 1000);
    EXPECT_EQ(explosionTable[10].radius, 6);
}

// The options are global, so each test works on them directly and the copy taken in SetUp puts
// them back afterwards.
class ScaledTables : public ::testing::Test {
protected:
    void SetUp() override { saved = options; }
    void TearDown() override { options = saved; }
    OptionSet saved;
};

TEST_F(ScaledTables, LoadingTimesNeverDropBelowOneFrame) {
    struct Case { uint16_t percent; const char* weapon; int32_t frames; };
    // The result is a percentage of the weapon's own time, never less than 1. NUCLEARSTRIKE has
    // 800, so 250 gives 800 * 250 / 100 = 2000, while at 0 it is lifted from 0 to 1. KNIFE gives 1
    // even at 500.
    const Case cases[] = {
        {100, "KNIFE", 1}, {100, "DRILL", 1}, {500, "KNIFE", 1}, {0, "NUCLEARSTRIKE", 1},
        {0, "MORTAR", 1},  {100, "MORTAR", 300}, {50, "RB SHOTGUN", 149}, {250, "NUCLEARSTRIKE", 2000},
    };
    for (const Case& c : cases) {
        options.loadingTimes = c.percent;
        computeLoadingTimes();
        EXPECT_EQ(scaledLoadingTimes[weaponNumber(c.weapon)], c.frames) << c.weapon << " at " << c.percent;
    }
    options.loadingTimes = 0;
    computeLoadingTimes();
    for (int w = 1; w <= weaponCount; ++w) EXPECT_EQ(scaledLoadingTimes[w], 1) << weaponNames[w];
}

TEST_F(ScaledTables, BloodCountsFollowTheBloodAmount) {
    options.bloodAmount = 0;
    computeBloodCounts();
    // Unlike the loading times, these have no lower limit of 1, so an amount of 0 turns blood off
    // completely.
    for (int w = 1; w <= weaponCount; ++w) EXPECT_EQ(scaledWeaponBlood[w], 0) << weaponNames[w];
    for (int k = 1; k <= fragmentKindCount; ++k) EXPECT_EQ(scaledFragmentBlood[k], 0) << k;

    options.bloodAmount = 1000;
    computeBloodCounts();
    // KNIFE has 20 drops on a hit, so 1000 percent gives 20 * 1000 / 100 = 200.
    EXPECT_EQ(scaledWeaponBlood[weaponNumber("KNIFE")], 200);
    EXPECT_EQ(scaledFragmentBlood[fragmentBomblet], 50);

    options.bloodAmount = 25;
    computeBloodCounts();
    EXPECT_EQ(scaledWeaponBlood[weaponNumber("KNIFE")], 5);
    EXPECT_EQ(scaledWeaponBlood[weaponNumber("LASER RIFLE")], 0);  // 3 x 25 / 100 truncates

    // A broken option file cannot wrap the byte counts.
    options.bloodAmount = 30000;
    computeBloodCounts();
    // Unlimited, 20 * 30000 / 100 would be 6000, which a byte would cut to 112. The count stays at
    // the 200 it has for an amount of 1000.
    EXPECT_EQ(scaledWeaponBlood[weaponNumber("KNIFE")], 200);
}

}  // namespace
