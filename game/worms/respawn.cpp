/*
 * Brings a dead worm back over many frames, with respawnTimer holding the stage. It counts down
 * while positive, has a spot chosen on reaching 0, then stays at -1 until the camera is near and
 * Fire has been pressed. A press during the countdown counts too, since respawnRequested keeps it.
 */
#include <cstdlib>

#include "common/fixed.h"
#include "game/render/frame.h"
#include "game/round/placement.h"
#include "game/round/sound_calls.h"
#include "game/startup/options.h"
#include "game/worms/keyboard.h"
#include "game/worms/life.h"
#include "game/worms/worm.h"

namespace {

constexpr int aliveSound = 22;
// The worm comes alive only once its camera has (nearly) arrived, so the player sees it appear.
constexpr int cameraArrivedWithin = 5;

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void waitAndRespawn(int worm) {
    Worm& w = worms[worm];
    KeyCode fire = boundKey(worm, actionFire);
    if (actionHeld(worm, actionFire)) {
        w.respawnRequested = 1;
        keyDown[fire] = 0;
    }
    if (w.respawnTimer > 0) --w.respawnTimer;
    // Going straight on to -1 keeps the spot from being chosen again each frame while the camera
    // travels.
    if (w.respawnTimer == 0) {
        chooseWormSpawnSpot(worm);
        w.respawnTimer = -1;
    }
    if (w.respawnTimer < 0) {
        int column = wormPixelX(w), row = wormPixelY(w);
        // Limited to where the camera can go: for a worm at column 30 the target is 0, not -50,
        // which it could never reach.
        int targetX = clampInt(column - 80, 0, cameraMaxX);
        int targetY = clampInt(row - 80, 0, cameraMaxY);
        if (std::abs(cameraX[worm] - targetX) < cameraArrivedWithin &&
            std::abs(cameraY[worm] - targetY) < cameraArrivedWithin && w.respawnRequested) {
            digWormSpawnHole(worm);
            w.respawnRequested = 0;
            playSoundNumber(aliveSound, aliveSound);
            w.alive = 1;
            w.firing = 0;
            w.vx = 0;
            w.vy = 0;
            w.health = static_cast<int16_t>(options.maxHealth[worm]);
        }
    }
}
