// Bleeding when badly hurt, and the death of a worm with all its consequences, in their order.
#include <cstdint>

#include "common/random.h"
#include "game/render/status.h"
#include "game/round/round.h"
#include "game/round/sound_calls.h"
#include "game/sound/sound.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/life.h"
#include "game/worms/worm.h"

namespace {

constexpr uint8_t bloodKind = 7;
constexpr uint8_t flagKind[2] = {22, 21};  // the flag each player carries: the other's
constexpr uint8_t bodyKind[2] = {1, 2};
constexpr int hurtSound = 19, deathSound = 16, deathTag = 16;
constexpr int bloodAtDeath = 45;
constexpr int bodyPieces = 8;
constexpr int respawnDelay = 100;

// Gives 0 for a slot or weapon number out of range, so die() indexes weaponTable with 0 or a valid
// number.
int currentWeapon(const Worm& w) {
    if (w.currentSlot < 1 || w.currentSlot > slotCount) return 0;
    const int weapon = w.slotWeapon[w.currentSlot];
    return weapon >= 1 && weapon <= weaponCount ? weapon : 0;
}

void bleed(int i) {
    Worm& w = worms[i];
    // The lower the health, the likelier: at 1 the chance is 1 in 7 each frame.
    if (!(w.health < options.maxHealth[i] / 4)) return;
    // With a maximum of 100, bleeding starts at health 24, where the chance is 1 in 30.
    if (Random(uint16_t(w.health + 6)) != 0) return;
    const uint8_t tag = uint8_t(hurtSoundTag(i));
    if (soundEnabled && Random(3) == 0 && !isSoundPlaying(tag)) playSoundVariant(hurtSound, 3, tag);
    spawnFragmentWithVelocity(bloodKind, 0, wormPixelX(w), wormPixelY(w), w.vx, w.vy);
}

// Clearing alive sends updateWorm to waitAndRespawn from the next frame, so one death costs one
// life and gives at most one frag.
void die(int i) {
    Worm& w = worms[i];
    Worm& other = worms[1 - i];
    const int px = wormPixelX(w), py = wormPixelY(w);
    if (w.carryingFlag) {
        spawnFragmentWithVelocity(flagKind[i], 0, px, py, w.vx, w.vy);
        w.carryingFlag = 0;
    }
    // Has to come before itWorm is overwritten, or the comparison would find them equal every
    // time.
    itChanged = itWorm != i ? 1 : 0;
    itWorm = uint8_t(i);
    w.shellDelay = 0;
    other.sightOnEnemy = 0;
    messageY[i] = -8;
    if (soundEnabled) {
        const WeaponType& weapon = weaponTable[currentWeapon(w)];
        // updateFiring no longer runs for a dead worm, so a looping fire sound is ended here.
        if (weapon.fireSoundLoops & 1) stopSound(weapon.fireSound);
        playSoundVariant(deathSound, 3, deathTag);
    }
    w.firing = 0;
    w.ropeOut = 0;
    w.lives -= 1;
    if (w.killedByEnemy == 1) other.frags += 1;
    w.alive = 0;
    w.respawnTimer = respawnDelay;

    // An amount of 50 gives 45 * 50 / 100 = 22 drops, an amount of 0 none.
    const int32_t blood = bloodAtDeath * int32_t(options.bloodAmount) / 100;
    for (int32_t n = 0; n < blood; ++n)
        spawnFragment(bloodKind, 0, px, py, w.vx / 3, w.vy / 3, int(Random(128)));
    // Each piece draws its direction from its own 14-wide slice of the 128, which spreads them
    // out: piece 0 gets 7 to 20, piece 7 gets 105 to 118.
    for (int n = 0; n < bodyPieces; ++n)
        spawnFragment(bodyKind[i], 0, px, py, w.vx / 3, w.vy / 3, n * 14 + int(Random(14)) + 7);

    // The next life faces a new way; the fraction of the aim stays.
    const int aim = Random(100) < 51 ? 96 : 32;
    w.aim = int32_t((uint32_t(aim) << 16) | (uint32_t(w.aim) & 0xFFFF));
    w.facing = aim == 96 ? 1 : 0;
    // waitAndRespawn takes a held Fire as the wish to respawn, so a press still down at death must
    // not carry over.
    keyDown[boundKey(i, actionFire)] = 0;
}

}  // namespace

void bleedAndDie(int worm) {
    bleed(worm);
    if (worms[worm].health < 1) die(worm);
}
