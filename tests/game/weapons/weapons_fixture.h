// The round's world of GameFixture with what the weapon tests add: sound off (so the draws never
// depend on which voices happen to be busy), Blood Amount and Loading Times at 100 with their
// tables filled, no white flash, a fixed seed, and a few helpers to put objects in place.
#pragma once

#include <cstdint>

#include "common/random.h"
#include "game/render/palette.h"
#include "game/sound/sound.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "tests/game/worms/game_fixture.h"

class WeaponsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        savedSound = soundEnabled;
        soundEnabled = 0;
        options.bloodAmount = 100;
        options.loadingTimes = 100;
        computeLoadingTimes();
        computeBloodCounts();
        whiteFlash = 0;
        randomSeed = 12345;
    }
    void TearDown() override {
        soundEnabled = savedSound;
        GameFixture::TearDown();
    }

    // A shot of a weapon at a pixel with a velocity, in the first free slot.
    int placeShot(int weapon, int x, int y, int32_t vx, int32_t vy, uint8_t owner = 0, uint8_t frame = 0,
                  int16_t timer = 0) {
        int slot = takeSlot(shots, shotBook, [](const Shot& s) { return s.type == 0; });
        shots[slot] = Shot{x << 16, y << 16, vx, vy, static_cast<uint8_t>(weapon | owner), frame, timer};
        shotPlaced(slot);
        return slot;
    }
    int placeFragment(int kind, int x, int y, int32_t vx, int32_t vy, uint8_t owner = 0, int16_t timer = 0,
                      uint8_t frame = 0) {
        int slot = takeSlot(fragments, fragmentBook, [](const Fragment& f) { return f.type == 0; });
        fragments[slot] = Fragment{x << 16, y << 16, vx, vy, timer, static_cast<uint8_t>(kind | owner), frame};
        fragmentPlaced(slot);
        return slot;
    }

    static int busyShots() {
        int n = 0;
        for (const Shot& s : shots) n += s.type != 0;
        return n;
    }
    static int busyExplosions() {
        int n = 0;
        for (const Explosion& e : explosions) n += e.type != 0;
        return n;
    }
    static int fragmentsOfKind(int kind) {
        int n = 0;
        for (const Fragment& f : fragments) n += f.type != 0 && typeKind(f.type) == kind;
        return n;
    }
    static int busyFragments() {
        int n = 0;
        for (const Fragment& f : fragments) n += f.type != 0;
        return n;
    }

    uint8_t savedSound = 1;
};
