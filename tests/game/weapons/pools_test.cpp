/*
 * Pins down which slot the spawners of the four object pools choose and what state a new object
 * starts in. The slot tests fill the global pools by writing fields directly, rebuild the pool
 * indexes, then spawn and compare the returned slot and the neighbours. The rest spawn single
 * objects and check position, velocity, colour or frame, replaying the random draws where the
 * result depends on them.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/random.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using Pools = WeaponsFixture;

constexpr int airGun = 4, bloodSeeker = 2, bonusTrap = 35;

// Each pool's spawner, and a way to mark a slot busy with a tag the test can recognise.
struct PoolCase {
    const char* name;
    int slots;
    int (*spawn)();
    // Writes the slot behind the index's back, as release does, so rebuildPoolIndexes has to run
    // before the next spawn.
    void (*mark)(int slot, uint8_t tag);
    uint8_t (*tagOf)(int slot);
    void (*release)(int slot);
};

const PoolCase poolCases[] = {
    {"shots", shotSlots, [] { return spawnShot(airGun, 100 << 16, 100 << 16, 0, 0, 0, 0); },
     [](int i, uint8_t t) { shots[i].type = 1, shots[i].frame = t; }, [](int i) { return shots[i].frame; },
     [](int i) { shots[i].type = 0; }},
    {"fragments", fragmentSlots, [] { return spawnFragmentWithVelocity(fragmentDirtClod, 5, 100, 100, 0, 0); },
     [](int i, uint8_t t) { fragments[i].type = 3, fragments[i].frame = t; }, [](int i) { return fragments[i].frame; },
     [](int i) { fragments[i].type = 0; }},
    {"blood drops", bloodDropSlots, [] { return spawnBloodDrop(100, 100, 0, 0); },
     [](int i, uint8_t t) { bloodDrops[i].colour = t; }, [](int i) { return bloodDrops[i].colour; },
     [](int i) { bloodDrops[i].colour = 0; }},
    {"explosions", explosionSlots,
     [] {
         spawnExplosion(7, 100, 100);
         // The slot is found by its type: marked slots hold type 1, so 7 can only be a spawned
         // explosion. After slot 7 is released the last slot still holds one too, but the upward
         // search meets the lower slot first.
         for (int i = 0; i < explosionSlots; ++i)
             if (explosions[i].type == 7) return i;
         return -1;
     },
     [](int i, uint8_t t) { explosions[i].type = 1, explosions[i].frame = static_cast<int8_t>(t); },
     [](int i) { return static_cast<uint8_t>(explosions[i].frame); }, [](int i) { explosions[i].type = 0; }},
};

TEST_F(Pools, AFullPoolKeepsReplacingItsLastSlotAndNoOther) {
    for (const PoolCase& c : poolCases) {
        clearPools();
        for (int i = 0; i < c.slots - 1; ++i) c.mark(i, 33);
        rebuildPoolIndexes();
        EXPECT_EQ(c.spawn(), c.slots - 1) << c.name << ": the last slot is the first free one";
        c.mark(c.slots - 1, 44);
        rebuildPoolIndexes();
        EXPECT_EQ(c.spawn(), c.slots - 1) << c.name << ": a busy last slot is overwritten";
        // The returned number alone would not prove a replacement; the lost tag 44 shows that the
        // slot was really rewritten.
        EXPECT_NE(c.tagOf(c.slots - 1), 44) << c.name;
        for (int i = 0; i < c.slots - 1; ++i) ASSERT_EQ(c.tagOf(i), 33) << c.name << " slot " << i;
        c.release(7);
        rebuildPoolIndexes();
        EXPECT_EQ(c.spawn(), 7) << c.name << ": the lowest free slot comes first";
    }
}

TEST_F(Pools, AFullPoolOfFragmentsNeverOverwritesAFlag) {
    // A flag dropped into a full pool lands in the last slot, and the blood of the same death
    // comes next: taken from there, the flag would be gone for good and the flag game could never
    // end by its rule. The piece takes the highest slot below holding no flag instead.
    struct Case {
        const char* what;
        int flagSlots[2];  // -1: none
        int expected;
    } cases[] = {
        {"no flag in the last slot: it is overwritten", {5, -1}, fragmentSlots - 1},
        {"a flag in the last slot", {fragmentSlots - 1, -1}, fragmentSlots - 2},
        {"both flags in the last two slots", {fragmentSlots - 1, fragmentSlots - 2}, fragmentSlots - 3},
    };
    for (const Case& c : cases) {
        clearPools();
        // Every slot is busy, the last included, so the spawn has to replace something and the
        // flags decide what. With flags in the last two slots the search passes both and settles
        // on fragmentSlots - 3.
        for (int i = 0; i < fragmentSlots; ++i) fragments[i].type = fragmentDirtClod, fragments[i].frame = 33;
        fragments[c.flagSlots[0]].type = fragmentSecondWormFlag;
        if (c.flagSlots[1] >= 0) fragments[c.flagSlots[1]].type = fragmentFirstWormFlag;
        rebuildPoolIndexes();
        EXPECT_EQ(spawnFragmentWithVelocity(fragmentBlood, 0, 100, 100, 0, 0), c.expected) << c.what;
        EXPECT_EQ(fragments[c.flagSlots[0]].type, fragmentSecondWormFlag) << c.what;
        if (c.flagSlots[1] >= 0) {
            EXPECT_EQ(fragments[c.flagSlots[1]].type, fragmentFirstWormFlag) << c.what;
        }
    }
}

// Both spawners take whole pixels and store positions with 16 fraction bits. spawnFragment also
// adds the first step of velocity, so its piece is at start plus velocity, while
// spawnFragmentWithVelocity leaves its piece exactly at the start.
TEST_F(Pools, OnlyTheThrownFragmentIsAlreadyOneStepAway) {
    int thrown = spawnFragment(fragmentDirtClod, 0, 200, 100, 0, 0, 96);
    int placed = spawnFragmentWithVelocity(fragmentDirtClod, 0, 200, 100, 70000, -30000);
    const Fragment& a = fragments[thrown];
    const Fragment& b = fragments[placed];
    EXPECT_EQ(a.x, (200 << 16) + a.vx);
    EXPECT_EQ(a.y, (100 << 16) + a.vy);
    EXPECT_GT(a.vx, 0) << "thrown to the right";
    EXPECT_EQ(b.x, 200 << 16);
    EXPECT_EQ(b.y, 100 << 16);
}

TEST_F(Pools, APixelFragmentTakesTheGivenColourOrItsKindsOwn) {
    struct Case { int16_t colour; uint8_t expected; };
    // A colour below 1 means the kind's own, 17 for the dirt clod and 67 for the small shrapnel;
    // from 1 up it is stored as the frame unchanged.
    const Case cases[] = {{0, 17}, {-1, 17}, {1, 1}, {67, 67}, {68, 68}};
    for (const Case& c : cases) {
        int slot = spawnFragment(fragmentDirtClod, c.colour, 50, 50, 0, 0, 0);
        EXPECT_EQ(fragments[slot].frame, c.expected) << c.colour;
        slot = spawnFragmentWithVelocity(fragmentSmallShrapnel, c.colour, 50, 50, 0, 0);
        EXPECT_EQ(fragments[slot].frame, c.colour >= 1 ? c.expected : 67) << c.colour;
    }
}

TEST_F(Pools, TheWidestSpreadDrawsFromTheWholeSixteenBitRange) {
    // AIR GUN: spread 32767, so each component gets Random(65534) - 32767.
    for (uint32_t seed : {1u, 99u, 123456u}) {
        // The same seed is set twice: first to work out the two draws here, then to let spawnShot
        // make them itself. The sideways draw comes before the vertical one, so swapping them in
        // spawnShot would fail the test.
        randomSeed = seed;
        int32_t rx = static_cast<int32_t>(Random(65534)) - 32767;
        int32_t ry = static_cast<int32_t>(Random(65534)) - 32767;
        randomSeed = seed;
        int slot = spawnShot(airGun, 0, 0, 200, 1000, 2000, 96);  // straight right
        // Speed 200 to the right adds 131072, which is 2 pixels a step at 65536 to the pixel. The
        // 1000 and 2000 passed in are added as they are, and vy gets nothing from the speed.
        EXPECT_EQ(shots[slot].vx, 1000 + 131072 + rx);
        EXPECT_EQ(shots[slot].vy, 2000 + ry);
    }
}

TEST_F(Pools, AnAimedSpriteShotStartsOnTheFrameOfItsDirection) {
    struct Case { int direction; int frame; };
    // The values fit this rule: take 1 off a direction above 64, subtract 12, divide by 8 and keep
    // the result within 0 to 12. So 108 gives 95 / 8 = 11, 109 gives 96 / 8 = 12, and 127 would
    // give 14 but is held at 12.
    const Case cases[] = {{64, 6}, {12, 0}, {5, 0}, {0, 0}, {20, 1}, {65, 6}, {108, 11}, {109, 12}, {127, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(shots[spawnShot(bloodSeeker, 0, 0, 255, 0, 0, c.direction)].frame, c.frame) << c.direction;
}

TEST_F(Pools, ABonusTrapStartsLookingLikeEitherBonus) {
    std::set<int> frames;
    // The frame is drawn at random, so many spawns are needed to see both looks; the set must then
    // hold 0 and 1 and nothing else.
    for (int i = 0; i < 40; ++i) frames.insert(shots[spawnShot(bonusTrap, 0, 0, 0, 0, 0, 0)].frame);
    EXPECT_EQ(frames, (std::set<int>{0, 1}));
}

}  // namespace
