// Bonuses are taken by walking over them: health heals, a weapon fills the current slot.
#include "common/random.h"
#include "game/round/sound_calls.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/life.h"
#include "game/worms/worm.h"

namespace {

constexpr int reloadedSound = 25;

// The bounds are strict and reach further down than up: a worm at (100, 50) takes bonuses from x
// 96 to 104 and y 46 to 56.
bool inPickUpWindow(const Worm& w, int bx, int by) {
    const int x = wormPixelX(w), y = wormPixelY(w);
    return x - 5 < bx && bx < x + 5 && y - 5 < by && by < y + 7;
}

}  // namespace

void pickUpBonuses(int i) {
    Worm& w = worms[i];
    const int maxHealth = options.maxHealth[i];
    // Slots count from 1, and the option cannot push the loop past bonusSlots.
    const int count = options.maxBonuses < bonusSlots ? options.maxBonuses : bonusSlots;
    for (int b = 1; b <= count; ++b) {
        Bonus& bonus = bonuses[b];
        if (bonus.kind == 0 || !inPickUpWindow(w, bonus.x, bonus.y >> 16)) continue;
        if (bonus.kind == bonusHealth) {
            if (w.health >= maxHealth) continue;  // a healthy worm leaves it lying
            bonus.kind = 0;
            // Heals 10 to 60 percent of the maximum, then cuts off the excess: at 70 of 100, a
            // draw of 40 adds 50, and 120 becomes 100.
            int32_t health = w.health + int32_t(Random(51) + 10) * maxHealth / 100;
            if (health > maxHealth) health = maxHealth;
            w.health = int16_t(health);
        } else if (bonus.kind == bonusWeapon) {
            w.firing = 0;
            w.muzzleTimer = -1;
            // The new weapon replaces the one in the slot and comes with a full magazine. If
            // either number is out of range the slots stay as they are, but the bonus is still
            // used up.
            if (w.currentSlot >= 1 && w.currentSlot <= slotCount && bonus.weapon >= 1 && bonus.weapon <= weaponCount) {
                const int c = w.currentSlot;
                w.slotWeapon[c] = bonus.weapon;
                w.ammo[c] = weaponTable[bonus.weapon].magazineSize;
                w.loaded[c] = 1;
                w.loadCounter[c] = 0;
            }
            playSoundNumber(reloadedSound, reloadedSound);
            bonus.kind = 0;
        }
    }
}
