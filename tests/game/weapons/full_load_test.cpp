// Every pool kept full for thousands of frames, with both worms firing: the run the sanitizer
// build must get through without a single report. Each frame tops the pools up with objects of
// every weapon, fragment and explosion kind before the worms and the frame routine run.
#include <gtest/gtest.h>

#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/render/frame.h"
#include "game/round/round.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/movement.h"
#include "tests/game/weapons/weapons_fixture.h"

namespace {

// Fixture for the load run: SetUp prepares options, sprites and ground once, arm equips a worm,
// and topUp refills the pools before each frame.
class FullLoad : public WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        options.shadows = 1;
        options.maxBonuses = bonusSlots;
        options.bloodAmount = 1000;
        // Must follow the change of bloodAmount, so that the counts are worked out from the new
        // value.
        computeBloodCounts();
        // Stamp codes and colours everywhere, so every hole digs and every sprite draws.
        for (int s = 0; s < sprites16Count; ++s)
            if (s < 16 || s > 36)
                for (int p = 0; p < 256; ++p) sprite16(s)[p] = static_cast<uint8_t>((p * 7 + s) % 5 == 0 ? 6 : p % 3);
        for (uint32_t p = 0; p < sprites7Bytes; ++p) sprites7[p] = static_cast<uint8_t>(p % 4 ? 104 : 0);
        buildTerrain();
    }

    // Later rectangles overwrite earlier ones: the rock band is laid into the dirt, and the pillar
    // stands between the two worms and joins the ground at row 250.
    void buildTerrain() {
        fill(openColour);
        fillRect(0, 250, arenaWidth - 1, arenaHeight - 1, dirtColour);
        fillRect(0, 300, arenaWidth - 1, 320, rockColour);
        fillRect(240, 60, 260, 250, dirtColour);
    }

    void arm(int i, int x) {
        Worm& w = placeWorm(i, x, 240, i == 0);
        w.health = 30000;
        for (int s = 1; s <= slotCount; ++s) {
            // The remainder plus 1 stays within 1..weaponCount, the valid weapon numbers. The
            // worm's index shifts the sequence by 5: slot 1 gets weapon 8 for the first worm and
            // 13 for the second.
            w.slotWeapon[s] = static_cast<uint16_t>(1 + (i * 5 + s * 7) % weaponCount);
            w.ammo[s] = weaponTable[w.slotWeapon[s]].magazineSize;
            w.loaded[s] = 1;
        }
    }

    static int randomX() { return static_cast<int>(Random(arenaWidth)); }
    static int randomY() { return static_cast<int>(Random(arenaHeight)); }

    void topUp() {
        // Free slots are counted before anything is spawned, so each loop adds just what its pool
        // lacked. Spawning into a full shot pool would reuse the last slot instead.
        int freeShots = 0, freeFragments = 0, freeDrops = 0, freeExplosions = 0;
        for (const Shot& s : shots) freeShots += s.type == 0;
        for (const Fragment& f : fragments) freeFragments += f.type == 0;
        for (const BloodDrop& b : bloodDrops) freeDrops += b.colour == 0;
        for (const Explosion& e : explosions) freeExplosions += e.type == 0;
        for (int n = 0; n < freeShots; ++n) {
            int weapon = 1 + static_cast<int>(Random(weaponCount));
            uint8_t owner = Random(2) ? ownerBit : 0;
            // The type byte carries the weapon number and the owner bit together.
            spawnShot(static_cast<uint8_t>(weapon | owner), randomX() << 16, randomY() << 16,
                      weaponTable[weapon].speed, 0, 0, static_cast<int>(Random(directionCount)));
        }
        for (int n = 0; n < freeFragments; ++n) {
            int kind = 1 + static_cast<int>(Random(fragmentKindCount));
            spawnFragment(static_cast<uint8_t>(kind), static_cast<int16_t>(Random(200)), randomX(), randomY(), 0, 0,
                          static_cast<int>(Random(directionCount)));
        }
        for (int n = 0; n < freeDrops; ++n)
            spawnBloodDrop(randomX(), randomY(), static_cast<int32_t>(Random(60000)) - 30000, 0);
        // Explosions act as soon as they are spawned, so they come after the shots, fragments and
        // drops and work on filled pools.
        for (int n = 0; n < freeExplosions; ++n)
            spawnExplosion(static_cast<uint8_t>(1 + Random(explosionKindCount)), randomX(), randomY());
        // Bonus slots count from 1. They are refilled last, so bonuses used up by the explosions
        // above are replaced before the frame runs.
        for (int i = 1; i <= bonusSlots; ++i)
            if (bonuses[i].kind == 0)
                bonuses[i] = Bonus{static_cast<int16_t>(randomX()), randomY() << 16, 0, 1000,
                                   static_cast<uint8_t>(1 + Random(2)), static_cast<uint8_t>(1 + Random(40))};
    }
};

TEST_F(FullLoad, ThousandsOfFramesWithEveryPoolFull) {
    arm(0, 150);
    arm(1, 350);
    hold(0, actionFire);
    hold(1, actionFire);
    for (int frame = 1; frame <= 2000; ++frame) {
        // Holes dug by the weapons add up, so the ground is restored every 500 frames to leave
        // something to hit.
        if (frame % 500 == 0) buildTerrain();
        topUp();
        for (int i = 0; i < wormCount; ++i) {
            // Health is restored every frame, so the damage of earlier frames cannot add up and
            // end the firing.
            worms[i].health = 30000;
            // Division and remainder run left to right: frame 97 gives 1 + 1 % slotCount, frame
            // 194 gives 1 + 2 % slotCount. That makes 20 changes of slot in the run.
            if (frame % 97 == 0) worms[i].currentSlot = static_cast<uint16_t>(1 + frame / 97 % slotCount);
        }
        ++frameCounter;
        updateWorms();
        renderFrame();
        // Checked after every frame, so a failure names the first frame that left a live drop
        // outside the arena or an explosion past its last sprite frame.
        for (const BloodDrop& b : bloodDrops)
            if (b.colour != 0) { ASSERT_TRUE(isInsideArena(b.x >> 16, b.y >> 16)) << "frame " << frame; }
        for (const Explosion& e : explosions)
            if (e.type != 0) { ASSERT_LE(e.frame, explosionTable[typeKind(e.type)].lastFrame) << "frame " << frame; }
    }
    EXPECT_GT(busyShots(), 0);
}

}  // namespace
