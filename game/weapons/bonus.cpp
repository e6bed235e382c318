// Bonus boxes: they appear at random spots, fall to the ground, wait to be taken, and blow up
// when their time is over.
#include "game/weapons/bonus.h"

#include <cstdlib>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/random.h"
#include "game/startup/options.h"
#include "game/weapons/objects.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"

namespace {

constexpr uint8_t appearExplosion = 8;
constexpr uint8_t expireExplosion = 5;
constexpr int32_t bonusGravity = 1500;
constexpr int bonusSpacing = 30;
constexpr int bonusLife = 3000, bonusLifeRandom = 2000;
// An arena with no room left (all rock, or every landing spot taken by the bonuses already lying
// there) would keep the search going for ever; after this many spots it gives up for this time.
constexpr int spotTries = 20000;

int bonusesInUse() { return options.maxBonuses < bonusSlots ? options.maxBonuses : bonusSlots; }

bool isPassable(int x, int y) { return isInsideArena(x, y) && passableSet.contains(arenaPixel(x, y)); }

}  // namespace

bool isBonusSpotFree(int x, int y, int slot) {
    // Outside the grid counts as solid, so spots within 2 pixels of the edge are refused.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (isSolidPixel(x + dx, y + dy)) return false;
    int landing = y;
    while (landing + 2 < arenaHeight - 1 && isPassable(x, landing + 2)) ++landing;
    for (int i = 1; i <= bonusesInUse(); ++i) {
        if (i == slot || bonuses[i].kind == 0) continue;
        if (std::abs(bonuses[i].x - x) < bonusSpacing && std::abs(fixedInt(bonuses[i].y) - landing) < bonusSpacing)
            return false;
    }
    return true;
}

void spawnBonus() {
    int slot = 0;
    for (int i = 1; i <= bonusesInUse() && slot == 0; ++i)
        if (bonuses[i].kind == 0) slot = i;
    if (slot == 0) return;
    Bonus& b = bonuses[slot];
    uint8_t kind = uint8_t(Random(2) + 1);
    b.timer = uint16_t(bonusLife + Random(bonusLifeRandom));
    if (kind == bonusWeapon) {
        // The options never ban every weapon, so this ends; a broken option set that does gets
        // a health bonus instead.
        bool anyAllowed = false;
        for (int w = 0; w < weaponCount; ++w) anyAllowed |= options.weaponAvailability[w] != availabilityBanned;
        if (anyAllowed) {
            do b.weapon = uint8_t(Random(weaponCount) + 1);
            while (options.weaponAvailability[b.weapon - 1] == availabilityBanned);
        } else {
            kind = bonusHealth;
        }
    }
    b.vy = 0;
    int x, y, tries = 0;
    do {
        if (++tries > spotTries) return;  // the slot stays free
        x = int(Random(arenaWidth));
        y = int(Random(arenaHeight));
    } while (!isBonusSpotFree(x, y, slot));
    b.x = int16_t(x);
    b.y = withWholePart(b.y, y);
    b.kind = kind;
    spawnExplosion(appearExplosion, x, y);
}

void updateBonus(int slot) {
    Bonus& b = bonuses[slot];
    b.y = wrapAdd(b.y, b.vy);
    if (isPassable(b.x, fixedInt(b.y) + 1)) b.vy = wrapAdd(b.vy, bonusGravity);
    const int ny = fixedInt(wrapAdd(b.y, b.vy));
    if (ny >= arenaHeight - 1 || isSolidPixel(b.x, ny)) {
        b.vy = negated(percentOf(b.vy, 40));
        if (std::abs(b.vy) < 100) b.vy = 0;
    }
    if (--b.timer == 0) {
        spawnExplosion(expireExplosion, b.x, fixedInt(b.y));
        b.kind = 0;
    }
}
