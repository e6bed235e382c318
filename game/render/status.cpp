// Health and weapon bars, counters, tag clocks, carried flags and the death messages, all drawn
// into the frame at fixed places.
#include "game/render/status.h"

#include <string>

#include "common/graphics.h"
#include "common/sprite_bank.h"
#include "game/render/frame.h"
#include "game/round/round.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "game/worms/worm.h"

PString<40> killMessages[2][2] = {};
int8_t messageY[2] = {0, 0};

namespace {

constexpr uint8_t textColour = 50;
constexpr uint8_t shadowColour = 0;

// Black one pixel right and down, then the text itself.
void drawShadowed(int16_t x, int16_t y, const std::string& text) {
    drawText(int16_t(x + 1), int16_t(y + 1), text, shadowColour, frameBuffer);
    drawText(x, y, text, textColour, frameBuffer);
}

// The index is 2a + b: neither gives colour 4, b alone 79, a alone 10, both 6.
uint8_t statusColour(bool a, bool b) { return statusColours[2 * (a ? 1 : 0) + (b ? 1 : 0)]; }

// Slots and weapons count from 1. A slot or weapon number out of range becomes 0, so the table
// lookups in drawStatusColumn get an index of 0..weaponCount.
int currentWeapon(const Worm& w) {
    if (w.currentSlot < 1 || w.currentSlot > slotCount) return 0;
    const int weapon = w.slotWeapon[w.currentSlot];
    return weapon >= 1 && weapon <= weaponCount ? weapon : 0;
}

}  // namespace

void rebuildKillMessages() {
    for (int p = 0; p < 2; ++p) {
        const std::string name = options.playerName[p].str();
        // The cut keeps the text within the 40-character string; a name of more than 22 characters
        // costs the end of the 18-character suffix.
        killMessages[p][0].set((name + " committed suicide").substr(0, 40));
        killMessages[p][1].set(("Slayed " + name).substr(0, 40));
    }
}

void drawStatusColumn(int e) {
    const Worm& w = worms[e];
    const Worm& other = worms[1 - e];
    const int16_t x = statusX[e];
    const int weapon = currentWeapon(w);

    int32_t percent;
    if (w.alive) {
        // A maximum of 0 gives an empty bar instead of a division by zero.
        percent = options.maxHealth[e] ? int32_t(w.health) * 100 / options.maxHealth[e] : 0;
    } else {
        // A dead worm's bar fills as its timer falls: 148 gives 0, 74 gives 50 and 0 gives 100. A
        // timer below 0 would go past 100, hence the cap.
        percent = int16_t(100 - int16_t(w.respawnTimer * 25 / 37));
        if (percent > 100) percent = 100;
    }
    if (percent > 0) {
        if (percent > 100) percent = 100;  // a worm over its maximum still fits the column
        // With percent capped, the colour stays in 234..244, just below the weapon bar's 245..255.
        drawBar(x, int16_t(percent), 161, uint8_t(234 + percent / 10), frameBuffer);
    }

    if (w.currentSlot >= 1 && w.currentSlot <= slotCount) {
        if (w.loaded[w.currentSlot]) {
            const int magazine = weaponTable[weapon].magazineSize;
            if (w.ammo[w.currentSlot] > 0 && magazine > 0) {
                // 3 rounds in a magazine of 8 give 37 and colour 245 + 3 = 248. Without the cap,
                // 110 would give 256, which wraps to 0 in a uint8_t.
                int32_t p = int16_t(w.ammo[w.currentSlot] * 100 / magazine);
                if (p > 100) p = 100;
                drawBar(x, int16_t(p), 166, uint8_t(245 + p / 10), frameBuffer);
            }
        } else {
            const int32_t loading = scaledLoadingTimes[weapon];
            if (loading > 0) {
                // The bar grows as loadCounter falls: 30 left of 120 gives 75. A counter above the
                // loading time makes p negative, and no bar is drawn.
                int32_t p = 100 - w.loadCounter[w.currentSlot] * 100 / loading;
                if (p > 100) p = 100;
                if (p > 0) drawBar(x, int16_t(p), 166, uint8_t(245 + p / 10), frameBuffer);
            }
            if (frameCounter % 20 > 10 && w.alive) drawText(x, 164, "Reloading...", textColour, frameBuffer);
        }
    }

    if (!w.alive && w.respawnTimer <= 0 && !w.respawnRequested)
        drawShadowed(int16_t(160 * e + 50), 76, "Press fire to start");

    drawText(x, 171, "Frags: " + std::to_string(w.frags), 10, frameBuffer);
    if (options.gameType == gameDeathmatch)
        drawText(x, 178, "Lives: " + std::to_string(w.lives), 6, frameBuffer);
    if (options.gameType == gameCaptureTheFlag || options.gameType == gameSimpleCtf) {
        // In gameSimpleCtf a is always true, so the counter is 10, or 6 for the player who is
        // behind. In gameCaptureTheFlag that pair needs itWorm to be the other player; otherwise
        // it is 4 or 79.
        const bool a = itWorm == 1 - e || options.gameType == gameSimpleCtf;
        const bool b = w.flagsCaptured < other.flagsCaptured;
        drawText(x, 185, "Flags captured: " + std::to_string(w.flagsCaptured), statusColour(a, b), frameBuffer);
    }
}

void drawTagClocks() {
    const int16_t clockX[2] = {106, 190};
    for (int e = 0; e < 2; ++e) {
        const bool a = itWorm == e;
        // Strictly greater, so equal clocks mark neither player.
        const bool b = worms[e].tagTime > worms[1 - e].tagTime;
        drawText(clockX[e], 161, formatTime(worms[e].tagTime), statusColour(a, b), frameBuffer);
    }
}

void drawCarriedFlagIcons() {
    // The icons blink: hidden for eight frames, shown for the next eight.
    if (frameCounter % 16 < 8) return;
    // Drawn as view operations from the frame points (0, 160) and (160, 160), so they clip there.
    if (worms[0].carryingFlag) blitSprite(106, 1, 7, 7, frameBuffer + 160 * 320, sprite7(104));
    if (worms[1].carryingFlag) blitSprite(30, 1, 7, 7, frameBuffer + 160 * 320 + 160, sprite7(103));
}

void drawMessages() {
    const bool drawing = isDrawFrame();
    for (int v = 0; v < 2; ++v) {
        const Worm& w = worms[v];
        if (w.health > 0) continue;
        if (drawing) {
            const int16_t otherView = v == 0 ? 162 : 2, ownView = v == 0 ? 2 : 162;
            // The text about worm v goes into the opponent's view, while the tag notice below goes
            // into the victim's own.
            drawShadowed(otherView, messageY[v], killMessages[v][w.killedByEnemy ? 1 : 0].str());
            if (options.gameType == gameOfTag && itChanged) drawShadowed(ownView, messageY[v], "You are 'IT' now");
        }
        // This runs on undrawn frames too, so the slide keeps its speed whatever drawEvery is. At
        // one row per two frames, -8 to 2 takes about 20 frames; once the timer is down to 16 the
        // text slides back out.
        if (frameCounter % 2 == 0) {
            if (w.respawnTimer > 16) {
                if (messageY[v] < 2) ++messageY[v];
            } else if (messageY[v] > -8) {
                --messageY[v];
            }
        }
    }
}
