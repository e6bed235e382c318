/*
 * Runs a round from its preparation to the end of its fade. runRound lets beginRound set up arena,
 * palette and, for a new game, the starting state, then repeats runOneFrame until fadeLevel is 0.
 * That one value is both the brightness and the loop's condition, so ending a round means setting
 * roundEnding and letting the level count down.
 */
#include "game/round/round.h"

#include "common/arena.h"
#include "common/graphics.h"
#include "common/random.h"
#include "game/render/frame.h"
#include "game/round/placement.h"
#include "game/round/sound_calls.h"
#include "game/startup/options.h"
#include "game/weapons/pools.h"
#include "game/weapons/selection.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/movement.h"
#include "game/worms/rope.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

uint16_t frameCounter = 0;
int16_t fadeLevel = 0;
uint8_t roundEnding = 0;
uint8_t gameOver = 1;
uint8_t itWorm = 2;
uint8_t itChanged = 0;
FlagBase flagBases[2];

namespace {

constexpr int beginSound = 23;

void blackPalette() {
    for (int i = 0; i < 256; ++i) setPaletteEntry(static_cast<uint8_t>(i), 0, 0, 0);
}

void startNewGame() {
    if (options.gameType == gameCaptureTheFlag || options.gameType == gameSimpleCtf) placeFlagsAndBases();
    itWorm = 2;
    for (int v = 0; v < viewCount; ++v) {
        cameraX[v] = 0;
        cameraY[v] = 0;
    }
    selectWeapons();
    for (int i = 0; i < wormCount; ++i) {
        Worm& w = worms[i];
        w.sightOnEnemy = 0;
        w.lives = options.startLives;
        w.respawnRequested = 1;
        w.controlsFree = 1;
    }
    playSoundNumber(beginSound, beginSound);
    frameCounter = 0;
    computeLoadingTimes();
}

}  // namespace

// Column 500 and row 3 are the limits because the caster sits 3 right and 3 up: (500, 3) reads
// (503, 0). Columns run left to right, so that pixel has not been changed yet.
void applyRoundShadows(bool shadowsOn) {
    for (int x = 0; x <= 500; ++x) {
        for (int y = 3; y < arenaHeight; ++y) {
            uint8_t pixel = arenaPixel(x, y);
            if (shadowsOn) {
                if (litBackgroundSet.contains(pixel) && solidSet.contains(arenaPixel(x + 3, y - 3)))
                    setArenaPixel(x, y, static_cast<uint8_t>(pixel + shadowShift));
            } else if (isShadowedBackground(pixel)) {
                setArenaPixel(x, y, static_cast<uint8_t>(pixel - shadowShift));
            }
        }
    }
}

bool runOneFrame(bool resumed) {
    ++frameCounter;
    if (options.maxBonuses > 0 && Random(bonusChance) == 0) spawnBonus();
    // Taken before updateWorms and compared after renderFrame, because shots are stepped while
    // drawing and can hurt a worm there too.
    int16_t healthBefore[wormCount];
    for (int i = 0; i < wormCount; ++i) healthBefore[i] = worms[i].health;
    updateWorms();
    updateRopes();
    renderFrame();
    // A worm that lost health in this frame was hit: its player feels it on a pad.
    for (int i = 0; i < wormCount; ++i)
        if (worms[i].health < healthBefore[i]) platform::rumblePlayersPad(i);
    // Also tested during an Esc fade, so a deciding death then still leaves nothing to resume.
    if (isRoundOver()) {
        gameOver = 1;
        roundEnding = 1;
    }
    for (int v = 0; v < viewCount; ++v)
        if ((viewShake[v] >> 16) > 0) viewShake[v] -= shakeDecay;
    if (keyDown[escapeKey] && !roundEnding) {
        gameOver = 0;
        keyDown[escapeKey] = 0;
        fadeLevel = escapeFadeLevel;
        roundEnding = 1;
    }
    // From 180 the scene stays at full brightness down to 33, then darkens; from Esc's 31 it
    // darkens at once.
    if (roundEnding) {
        --fadeLevel;
    } else if (resumed && fadeLevel < fadeInCeiling) {
        ++fadeLevel;
        if (fadeLevel == fadeInCeiling) fadeLevel = fullLevel;
    }
    return fadeLevel != 0;
}

void runFrameLoop(bool resumed) {
    // Online, each side then steers only its own worm.
    platform::setRoundInPlay(true, options.keyBindings[0], options.keyBindings[1], playerActionCount);
    while (runOneFrame(resumed)) {
    }
    platform::setRoundInPlay(false);
}

void beginRound(bool newGame) {
    applyRoundShadows(options.shadows != 0);
    blackPalette();
    if (newGame) startNewGame();
    // A resume can start at 0 because the loop tests the level only after a frame has raised it to
    // 1.
    fadeLevel = newGame ? fullLevel : 0;
    roundEnding = 0;
}

void runRound(bool newGame) {
    beginRound(newGame);
    runFrameLoop(!newGame);
}
