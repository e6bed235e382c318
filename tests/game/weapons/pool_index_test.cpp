#include <gtest/gtest.h>

#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

using PoolIndexes = WeaponsFixture;

constexpr int airGun = 4;
constexpr int32_t onePixel = 65536;

int fragmentKindPushedByExplosions() {
    for (int k = 1; k <= fragmentKindCount; ++k)
        if (fragmentTable[k].pushedByExplosions == 1 && fragmentTable[k].hitDamage == 0) return k;
    return 0;
}

// The pusher lands on (x, y) after its step; the fragment lies at (x + dx, y + dy). Cell edges
// (multiples of 8) and pixels outside the arena, which all share the edge cells, are where a
// grid could lose a neighbour.
TEST_F(PoolIndexes, APushReachesEveryNeighbourAcrossCellEdgesAndOutsideTheArena) {
    struct Case { int x, y, dx, dy; bool pushed; };
    const Case cases[] = {
        {7, 100, 1, 0, true},     {8, 100, -1, 0, true},   {8, 100, -2, 0, false}, {100, 15, 1, 1, true},
        {100, 16, -1, -1, true},  {103, 103, 1, 1, true},  {-2, 100, 1, 0, true},  {-2, 100, 2, 0, false},
        {-9, 100, -1, 0, true},   {504, 100, -1, 0, true}, {511, 100, 1, 1, true}, {200, -3, 0, -1, true},
        {200, 349, 0, 1, true},   {200, 360, 1, -1, true}, {200, 360, 0, -2, false},
    };
    for (const Case& c : cases) {
        clearPools();
        // Away from the ground, so nothing but the push changes the fragment.
        const int pusher = placeShot(airGun, c.x - 1, c.y, onePixel, 0, 0, 0, 30);
        const int near = placeFragment(fragmentDirtClod, c.x + c.dx, c.y + c.dy, 0, 0);
        updateShot(pusher);
        EXPECT_EQ(fragments[near].vx, c.pushed ? onePixel * 80 / 100 : 0) << c.x << "," << c.y << " +" << c.dx << "," << c.dy;
        EXPECT_TRUE(poolIndexesMatchPools());
    }
}

TEST_F(PoolIndexes, ABlastSquareReachesEveryPieceInsideItAndNoneOnItsEdge) {
    const int kind = fragmentKindPushedByExplosions();
    ASSERT_NE(kind, 0);
    // Kind 1: radius 20; pieces just inside and just on the edge, in cells of their own.
    constexpr int cx = 200, cy = 150, r = 20;
    struct Case { int dx, dy; bool pushed; };
    const Case cases[] = {{r - 1, 0, true}, {r, 0, false}, {-(r - 1), r - 1, true}, {0, -r, false}, {3, 3, true}};
    for (const Case& c : cases) {
        clearPools();
        const int piece = placeFragment(kind, cx + c.dx, cy + c.dy, 0, 0, 0, 100);
        spawnExplosion(1, cx, cy);
        EXPECT_EQ(fragments[piece].vx != 0 || fragments[piece].vy != 0, c.pushed) << c.dx << "," << c.dy;
    }
}

TEST_F(PoolIndexes, ASlotWrittenDirectlyIsSeenOnlyAfterARebuild) {
    EXPECT_TRUE(poolIndexesMatchPools());
    shots[17] = Shot{300 << 16, 40 << 16, 0, 0, airGun, 0, 0};
    EXPECT_FALSE(poolIndexesMatchPools());
    rebuildPoolIndexes();
    EXPECT_TRUE(poolIndexesMatchPools());
    // Moved without the pool functions: the check sees that as well.
    fragments[3] = Fragment{10 << 16, 10 << 16, 0, 0, 0, fragmentDirtClod, 0};
    fragmentPlaced(3);
    EXPECT_TRUE(poolIndexesMatchPools());
    fragments[3].x = 20 << 16;
    EXPECT_FALSE(poolIndexesMatchPools());
    fragmentPlaced(3);
    fragments[3].type = 0;
    EXPECT_FALSE(poolIndexesMatchPools());
    fragmentPlaced(3);
    EXPECT_TRUE(poolIndexesMatchPools());
}

int firstFreeShotByScan() {
    for (int i = 0; i < shotSlots - 1; ++i)
        if (shots[i].type == 0) return i;
    return shotSlots - 1;
}

// Random takes and frees, with the pool nearly full and nearly empty by turns: every new shot
// takes the slot a search from slot 0 would give, and every pass bound stays a bound.
TEST_F(PoolIndexes, NewShotsTakeTheLowestFreeSlotWhateverWasFreedBefore) {
    for (int round = 0; round < 4; ++round) {
        const int fill = round % 2 ? shotSlots + 20 : 40;
        for (int n = 0; n < 3000; ++n) {
            if (int(Random(shotSlots)) < fill) {
                const int expected = firstFreeShotByScan();
                ASSERT_EQ(spawnShot(airGun, 100 << 16, 100 << 16, 0, 0, 0, 0), expected) << "take " << n;
            } else {
                const int slot = int(Random(shotSlots));
                shots[slot].type = 0;
                shotPlaced(slot);
            }
            ASSERT_TRUE(poolIndexesMatchPools()) << "step " << n;
        }
    }
}

// The traps in a blast's square go off once each, wherever their slots lie, and only they.
TEST_F(PoolIndexes, ABlastSetsOffEveryBonusTrapInItsSquareWhateverItsSlot) {
    const int trapBlast = weaponTable[bonusTrapWeapon].impactExplosion;
    for (int slot = 0; slot <= 130; ++slot) {
        if (slot == 3 || slot == 70 || slot == 130) placeShot(bonusTrapWeapon, 190 + slot % 20, 150, 0, 0);
        else if (slot == 64) placeShot(bonusTrapWeapon, 230, 150, 0, 0);  // outside the square
        else placeShot(airGun, 400, 300, 0, 0);
    }
    spawnExplosion(1, 200, 150);  // radius 20
    int trapBlasts = 0;
    for (const Explosion& e : explosions) trapBlasts += e.type != 0 && typeKind(e.type) == trapBlast;
    EXPECT_EQ(trapBlasts, 3);
    for (int slot : {3, 70, 130}) EXPECT_EQ(shots[slot].type, 0) << slot;
    EXPECT_EQ(typeKind(shots[64].type), bonusTrapWeapon);
    EXPECT_TRUE(poolIndexesMatchPools());
}

}  // namespace
