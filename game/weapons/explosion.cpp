// Explosions: a blast does everything at once when it is made - sound, shake, flash, damage and
// push, dirt clods, its hole, and the bonuses it reaches - and then only animates in the frame
// routine until its last frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "common/arena.h"
#include "common/byte_vectors.h"
#include "common/fixed.h"
#include "common/graphics.h"  // viewSize
#include "common/random.h"
#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/round/placement.h"
#include "game/round/sound_calls.h"
#include "game/startup/options.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/worm.h"

namespace {

constexpr int32_t pushSpeedLimit = 2 * fixedOne;  // a worm this fast along an axis is not pushed along it
constexpr int firstHurtSound = 19;
constexpr int holeShadowReach = 10;
constexpr uint8_t bonusExplosion = 1;

bool strictlyInside(int x, int y, int cx, int cy, int r) {
    return cx - r < x && x < cx + r && cy - r < y && y < cy + r;
}

int32_t magnitude(int32_t v) { return v < 0 ? negated(v) : v; }

// Away from the centre by push per pixel of depth; nothing at the centre itself.
int32_t pushedAway(int32_t v, int d, int32_t pushPerPixel, int depth) {
    int32_t kick = wrapMul(pushPerPixel, depth);
    if (d > 0) return wrapAdd(v, kick);
    if (d < 0) return wrapSub(v, kick);
    return v;
}

void shakeViews(int cx, int cy, int shake) {
    // Most blasts shake nothing or no more than a view already shakes: that test comes first.
    for (int v = 0; v < viewCount; ++v) {
        if (fixedInt(viewShake[v]) >= shake) continue;
        if (!(cameraX[v] < cx && cx < cameraX[v] + viewSize && cameraY[v] < cy && cy < cameraY[v] + viewSize))
            continue;
        viewShake[v] = withWholePart(viewShake[v], shake);
    }
}

void hurtWorms(uint8_t type, const ExplosionType& e, int cx, int cy) {
    int r = e.radius;
    if (r <= 0) return;  // a square of radius 0 has no inside
    for (int i = 0; i < wormCount; ++i) {
        Worm& m = worms[i];
        if (!m.alive) continue;
        int x = wormPixelX(m), y = wormPixelY(m);
        if (!strictlyInside(x, y, cx, cy, r)) continue;
        int dx = x - cx, sx = r - std::abs(dx);
        if (magnitude(m.vx) < pushSpeedLimit) m.vx = pushedAway(m.vx, dx, e.push, sx);
        int dy = y - cy, sy = r - std::abs(dy);
        if (magnitude(m.vy) < pushSpeedLimit) m.vy = pushedAway(m.vy, dy, e.push, sy);
        int depth = (sx + sy) / 2;
        int harm = depth * e.damage / r;
        if (m.health <= 0) continue;  // pushed, but not hurt again
        m.health = static_cast<int16_t>(m.health - harm);
        if (m.health <= 0) m.killedByEnemy = killedByEnemyFor(i, type);
        int blood = options.bloodAmount * depth / 100;
        for (int b = 0; b < blood; ++b)
            spawnFragment(fragmentBlood, 0, x, y, m.vx / 3, m.vy / 3, static_cast<int>(Random(directionCount)));
        if (Random(3) == 0 && !isTagPlaying(hurtSoundTag(i)))
            playSoundVariant(firstHurtSound, 3, hurtSoundTag(i));
    }
}

// The shots and fragments in the square that blasts push, away from the centre.
void pushShotsAndFragments(const ExplosionType& e, int cx, int cy) {
    int r = e.radius;
    int32_t kick = e.push / 3;
    forEachShotAndFragmentNear(
        cx - r + 1, cy - r + 1, cx + r - 1, cy + r - 1,
        [&](int i) {
            Shot& s = shots[i];
            int weapon = typeKind(s.type);
            if (s.type == 0 || weapon > weaponCount || weaponTable[weapon].pushedByExplosions != 1) return;
            int x = fixedInt(s.x), y = fixedInt(s.y);
            if (!strictlyInside(x, y, cx, cy, r)) return;
            int dx = x - cx, dy = y - cy;
            s.vx = pushedAway(s.vx, dx, kick, r - std::abs(dx));
            s.vy = pushedAway(s.vy, dy, kick, r - std::abs(dy));
        },
        [&](int i) {
            Fragment& f = fragments[i];
            int kind = typeKind(f.type);
            if (f.type == 0 || kind > fragmentKindCount || fragmentTable[kind].pushedByExplosions != 1) return;
            int x = fixedInt(f.x), y = fixedInt(f.y);
            if (!strictlyInside(x, y, cx, cy, r)) return;
            int dx = x - cx, dy = y - cy;
            f.vx = pushedAway(f.vx, dx, kick, r - std::abs(dx));
            f.vy = pushedAway(f.vy, dy, kick, r - std::abs(dy));
        });
}

// Whether each colour is diggable, a byte a colour, for the blasts' walk over their squares, and
// the two longest runs of colours that are not (open air and rock, as a rule): a row of 16
// pixels all in them throws nothing. Made again whenever diggableSet is not the set it was made
// from.
struct DiggableColours {
    bool diggable[256];
    bool anyRuns;  // false when every colour is diggable
    uint8_t runFirst[2], runLast[2];
};

const DiggableColours& diggableColours() {
    static MaterialSet from;
    static bool made = false;
    static DiggableColours table;
    if (made && std::memcmp(from.bits, diggableSet.bits, sizeof from.bits) == 0) return table;
    from = diggableSet;
    made = true;
    for (int c = 0; c < 256; ++c) table.diggable[c] = diggableSet.contains(static_cast<uint8_t>(c));
    int length[2] = {0, 0};
    for (int c = 0; c < 256;) {
        if (table.diggable[c]) {
            ++c;
            continue;
        }
        int last = c;
        while (last < 255 && !table.diggable[last + 1]) ++last;
        const int n = last - c + 1, k = n > length[0] ? 0 : n > length[1] ? 1 : 2;
        if (k == 0) length[1] = length[0], table.runFirst[1] = table.runFirst[0], table.runLast[1] = table.runLast[0];
        if (k < 2) length[k] = n, table.runFirst[k] = static_cast<uint8_t>(c), table.runLast[k] = static_cast<uint8_t>(last);
        c = last + 1;
    }
    table.anyRuns = length[0] > 0;
    if (length[1] == 0) table.runFirst[1] = table.runFirst[0], table.runLast[1] = table.runLast[0];
    return table;
}

// Whether the square x0..x1 by y0..y1 (inside the arena) may hold a diggable pixel: most blasts
// go off in the open, and 16 pixels of a row are passed over in a few vector steps when none of
// them is outside the runs. The pixels outside them are looked up one by one.
bool mayHoldDiggable(const DiggableColours& d, int x0, int x1, int y0, int y1) {
#ifdef __SSE2__
    if (!d.anyRuns) return true;
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(d.runFirst[0]));
    const __m128i span0 = _mm_set1_epi8(static_cast<char>(d.runLast[0] - d.runFirst[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(d.runFirst[1]));
    const __m128i span1 = _mm_set1_epi8(static_cast<char>(d.runLast[1] - d.runFirst[1]));
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = arena.rows[y];
        for (int x = x0; x <= x1; x += 16) {
            // The last 16 of a row are read from its end, so nothing past the row is touched.
            const int at = std::min(x, arenaWidth - 16);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            unsigned outside = ~static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(bytesWithin(v, first0, span0), bytesWithin(v, first1, span1))));
            const int from = x - at, to = std::min(x1 - at, 15);
            outside &= ((2u << to) - 1) & ~((1u << from) - 1);
            for (; outside != 0; outside &= outside - 1)
                if (d.diggable[row[at + __builtin_ctz(outside)]]) return true;
        }
    }
    return false;
#else
    (void)d, (void)x0, (void)x1, (void)y0, (void)y1;
    return true;
#endif
}

// The ground in the blast's inner square throws clods of its own colour; the pixels themselves
// go with the hole. Column by column from the left, each from the top, as the draws are made;
// the square is cut to the arena first, since a pixel outside it throws nothing.
void throwDirtClods(int cx, int cy, int r) {
    const int h = r / 2;
    // The square of the many small blasts is their centre alone: not worth a colour table.
    if (h == 0) {
        if (!isInsideArena(cx, cy) || !diggableSet.contains(arenaPixel(cx, cy)) || Random(8) != 0) return;
        spawnFragment(fragmentDirtClod, arenaPixel(cx, cy), cx, cy, 0, 0, static_cast<int>(Random(directionCount)));
        return;
    }
    const int x0 = std::max(cx - h, 0), x1 = std::min(cx + h, arenaWidth - 1);
    const int y0 = std::max(cy - h, 0), y1 = std::min(cy + h, arenaHeight - 1);
    const DiggableColours& colours = diggableColours();
    if (x0 > x1 || y0 > y1 || !mayHoldDiggable(colours, x0, x1, y0, y1)) return;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const uint8_t colour = arenaPixel(x, y);
            if (!colours.diggable[colour] || Random(8) != 0) continue;
            spawnFragment(fragmentDirtClod, colour, x, y, 0, 0, static_cast<int>(Random(directionCount)));
        }
    }
}

// Each bonus is freed before its own explosion is made, so a chain never meets it twice.
void explodeBonuses(int cx, int cy, int r) {
    if (r <= 0) return;
    int last = options.maxBonuses < bonusSlots ? options.maxBonuses : bonusSlots;
    for (int i = 1; i <= last; ++i) {
        Bonus& b = bonuses[i];
        if (b.kind == 0) continue;
        int x = b.x, y = fixedInt(b.y);
        if (!strictlyInside(x, y, cx, cy, r)) continue;
        b.kind = 0;
        spawnExplosion(bonusExplosion, x, y);
    }
}

// A bonus trap looks like a bonus, so a blast that would take a bonus takes the trap too. The
// traps are visited in slot order, each as it is when its turn comes: one set off before may
// have set off others (no blast makes new shots or moves them, so none can join on the way).
void setOffBonusTraps(int cx, int cy, int r) {
    if (r <= 0) return;
    for (int word = 0; word < trapWords; ++word) {
        for (uint64_t bits = bonusTrapSlots[word]; bits != 0; bits &= bits - 1) {
            const int i = word * 64 + __builtin_ctzll(bits);
            const Shot& s = shots[i];
            if (!isBonusTrap(s)) continue;
            if (strictlyInside(fixedInt(s.x), fixedInt(s.y), cx, cy, r)) setOffShot(i);
        }
    }
}

}  // namespace

void stampHoleKind(int hole, int cx, int cy) {
    if (hole >= 1 && hole <= holeKindCount) digHoleAround(hole, cx, cy, holeShadowReach);
}

void spawnExplosion(uint8_t type, int cx, int cy) {
    int kind = typeKind(type);
    if (kind < 1 || kind > explosionKindCount) return;
    const ExplosionType& e = explosionTable[kind];
    int slot = takeSlot(explosions, explosionBook, [](const Explosion& x) { return x.type == 0; });
    if (e.sound > 0) playSoundVariant(e.sound, e.soundVariants, e.sound);
    shakeViews(cx, cy, e.shake);
    Explosion& x = explosions[slot];
    x.type = type;
    x.x = static_cast<int16_t>(cx - 8);
    x.y = static_cast<int16_t>(cy - 8);
    x.frame = 0;
    x.frameTimer = static_cast<int8_t>(e.frameDelay);
    if (e.flash > whiteFlash) whiteFlash = e.flash;
    if (e.damage > 0) {
        hurtWorms(type, e, cx, cy);
        pushShotsAndFragments(e, cx, cy);
    }
    throwDirtClods(cx, cy, e.radius);
    if (e.hole > 0) stampHoleKind(e.hole, cx, cy);
    explodeBonuses(cx, cy, e.radius);
    setOffBonusTraps(cx, cy, e.radius);
}
