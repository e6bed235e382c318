// One frame of a fragment (shrapnel, bomblets, fire, clods, blood, casings, remains, flags) and of
// a blood drop. Fragments take their whole behaviour from their kind's row; blood drops fly until
// they leave the arena or stain the first terrain they meet.
#include <cstdint>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"
#include "game/round/placement.h"
#include "game/round/round.h"
#include "game/round/sound_calls.h"
#include "game/weapons/flag_rule.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/worm.h"

namespace {

constexpr int bottomRow = arenaHeight - 1;
// A dropped flag stands on its lower edge, two pixels below its position.
constexpr int flagFootOffset = 2;
constexpr int stickShadowReach = 8;
constexpr int firstHurtSound = 19;
constexpr int32_t bloodDropGravity = 1000;

bool isFlag(int kind) { return kind == fragmentFirstWormFlag || kind == fragmentSecondWormFlag; }

// There is no exact mirror for fragments: a bounce of 100 still truncates.
int32_t bounced(int32_t v, int bounce) { return negated(percentOf(v, bounce)); }

bool bounceOffTerrain(Fragment& f, const FragmentType& k, int foot) {
    int nx = fixedInt(wrapAdd(f.x, f.vx)), ny = fixedInt(wrapAdd(f.y, f.vy)) + foot;
    bool hit = false;
    if (isSolidPixel(nx, fixedInt(f.y))) {
        f.vx = bounced(f.vx, k.bounce);
        f.vy = wrapMul(f.vy, 4) / 5;
        hit = true;
    }
    if (isSolidPixel(fixedInt(f.x), ny) || ny >= bottomRow) {
        f.vy = bounced(f.vy, k.bounce);
        f.vx = wrapMul(f.vx, 4) / 5;
        hit = true;
    }
    return hit;
}

// Returns true when the fragment ends on the terrain it meets.
bool meetTerrain(int slot, const FragmentType& k, int foot, bool bouncedThisFrame) {
    Fragment& f = fragments[slot];
    int nx = fixedInt(wrapAdd(f.x, f.vx)), ny = fixedInt(wrapAdd(f.y, f.vy)) + foot;
    if (nx < 0) f.x = withWholePart(f.x, 0);
    if (ny < 0) f.y = withWholePart(f.y, 0);
    if (nx > arenaWidth - 1) f.x = withWholePart(f.x, arenaWidth - 1);
    if (ny > bottomRow) f.y = withWholePart(f.y, bottomRow);
    fragmentMoved(slot);
    if (isSolidPixel(nx, ny) || ny >= bottomRow) {
        f.vx = 0;
        f.vy = 0;
        if (k.endsOnTerrain != 1) return false;  // it rests, and falls again if dug free
        if ((k.sticksToTerrain & 1) && k.sprite + f.frame < sprites7Count) {
            int x = fixedInt(f.x), y = fixedInt(f.y);
            // The piece becomes part of the ground it lies on.
            stampSprite7(x - 3, y - 3, sprite7(k.sprite + f.frame));
            reshadeAround(x, y, stickShadowReach);
        }
        return true;
    }
    if (!bouncedThisFrame && k.trailExplosion > 0 && k.trailExplosionInterval > 0 &&
        frameCounter % k.trailExplosionInterval == 0)
        spawnExplosion(static_cast<uint8_t>(k.trailExplosion | (f.type & typeOwnerMask)), fixedInt(f.x),
                       fixedInt(f.y));
    f.vy = wrapAdd(f.vy, k.gravity);
    return false;
}

void animate(Fragment& f, const FragmentType& k) {
    if (k.animFrames == 0 || frameCounter % 8 != 0) return;
    if (f.vx > 0) f.frame = static_cast<uint8_t>(f.frame >= k.animFrames ? 0 : f.frame + 1);
    if (f.vx < 0) f.frame = static_cast<uint8_t>(f.frame == 0 ? k.animFrames : f.frame - 1);
}

enum class HitResult { none, ended, gone };

HitResult hitWorms(int slot, const FragmentType& k, int kind) {
    Fragment& f = fragments[slot];
    const uint8_t type = f.type;
    bool ended = false;
    for (int e = 0; e < wormCount; ++e) {
        int x = fixedInt(f.x), y = fixedInt(f.y);
        if (!wormHitTest(e, k.hitRadius, x, y)) continue;
        Worm& m = worms[e];
        m.vx = wrapAdd(m.vx, percentOf(f.vx, k.pushPercent));
        m.vy = wrapAdd(m.vy, percentOf(f.vy, k.pushPercent));
        m.health = static_cast<int16_t>(m.health - k.hitDamage);
        // A taken flag leaves its slot at once, but the touch goes on as any other: the other
        // worm is still tested against where it lay.
        if (isFlag(kind) && takeDroppedFlag(e, kind)) {
            f.type = 0;
            fragmentPlaced(slot);
        }
        if (m.health <= 0) m.killedByEnemy = killedByEnemyFor(e, type);
        if (k.hitDamage > 0 && m.health > 0 && Random(3) == 0 && !isTagPlaying(hurtSoundTag(e)))
            playSoundVariant(firstHurtSound, 3, hurtSoundTag(e));
        for (int b = 0; b < scaledFragmentBlood[kind]; ++b)
            spawnFragment(fragmentBlood, 0, x, y, f.vx / 3, f.vy / 3, static_cast<int>(Random(directionCount)));
        ended = k.explodesOnWormHit == 1;
        if (k.vanishesOnWormHit == 1 && !ended) return HitResult::gone;
    }
    return ended ? HitResult::ended : HitResult::none;
}

void endFragment(int slot, const FragmentType& k) {
    Fragment& f = fragments[slot];
    uint8_t owner = f.type & typeOwnerMask;
    int x = fixedInt(f.x), y = fixedInt(f.y);
    if (k.endExplosion > 0) spawnExplosion(static_cast<uint8_t>(k.endExplosion | owner), x, y);
    if (k.endHole > 0) stampHoleKind(k.endHole, x, y);
    uint8_t pieceType = static_cast<uint8_t>(k.endFragmentType | owner);
    for (int n = 0; n < k.endFragments; ++n) {
        int16_t colour = static_cast<int16_t>(k.endFragmentColour - static_cast<int>(Random(2)));
        spawnFragment(pieceType, colour, x, y, 0, 0, static_cast<int>(Random(directionCount)));
    }
    // With a full pool the last piece may have taken this very slot; it goes with it.
    fragments[slot].type = 0;
    fragmentPlaced(slot);
}

}  // namespace

void updateFragment(int slot) {
    Fragment& f = fragments[slot];
    int kind = typeKind(f.type);
    if (kind < 1 || kind > fragmentKindCount) {
        f.type = 0;
        fragmentPlaced(slot);
        return;
    }
    const FragmentType& k = fragmentTable[kind];
    int foot = isFlag(kind) ? flagFootOffset : 0;

    // Its cell follows in meetTerrain, once the edges have put it back inside: nothing before
    // that looks at the cells.
    f.x = wrapAdd(f.x, f.vx);
    f.y = wrapAdd(f.y, f.vy);
    bool ended = false;
    bool bouncedThisFrame = k.bounce > 0 && bounceOffTerrain(f, k, foot);
    if (k.bleeds == 1 && k.bleedInterval > 0 && frameCounter % k.bleedInterval == 0)
        spawnBloodDrop(fixedInt(f.x), fixedInt(f.y), f.vx / 4, f.vy / 4);
    if (meetTerrain(slot, k, foot, bouncedThisFrame)) ended = true;
    // A trail explosion may have filled the pool and taken this slot.
    if (typeKind(f.type) != kind) return;
    animate(f, k);
    if (k.timer > 0) {
        f.timer = static_cast<int16_t>(f.timer - 1);
        if (f.timer < 0) ended = true;
    }
    if (!ended && (k.hitDamage > 0 || isFlag(kind))) {
        HitResult hit = hitWorms(slot, k, kind);
        if (hit == HitResult::gone) {
            f.type = 0;
            fragmentPlaced(slot);
            return;
        }
        if (hit == HitResult::ended) ended = true;
    }
    if (ended) endFragment(slot, k);
}

void updateBloodDrop(int slot) {
    BloodDrop& b = bloodDrops[slot];
    b.x = wrapAdd(b.x, b.vx);
    b.y = wrapAdd(b.y, b.vy);
    int x = fixedInt(b.x), y = fixedInt(b.y);
    if (!isInsideArena(x, y)) {
        b.colour = 0;
        slotFreed(bloodDropBook, slot);
        return;
    }
    uint8_t c = arenaPixel(x, y);
    if (passableSet.contains(c)) b.vy = wrapAdd(b.vy, bloodDropGravity);
    // The stains keep the material: rims and dirt stains stay passable dirt, dug dirt stays
    // dirt, rock stays rock.
    if (c == 1 || c == 2 || (c >= 77 && c <= 79)) {
        setArenaPixel(x, y, static_cast<uint8_t>(77 + Random(3)));
    } else if (diggableSet.contains(c)) {
        setArenaPixel(x, y, static_cast<uint8_t>(82 + Random(3)));
    } else if (rockSet.contains(c)) {
        setArenaPixel(x, y, static_cast<uint8_t>(85 + Random(3)));
    } else {
        return;  // flies on
    }
    b.colour = 0;
    slotFreed(bloodDropBook, slot);
}
