// The rules of the four game types: the end test, the tag clock, the flag pick-up and the flag
// bases that fall, bounce and take a flag brought home.
#include "game/round/rules.h"

#include "common/arena.h"
#include "common/fixed.h"
#include "game/round/placement.h"
#include "game/round/round.h"
#include "game/weapons/flag_rule.h"
#include "game/startup/options.h"
#include "game/worms/worm.h"

namespace {

constexpr int32_t baseGravity = 1000;  // 16.16 per frame
constexpr int tagUnitFrames = 50;
constexpr int baseReach = 6;

}  // namespace

bool isRoundOver() {
    switch (options.gameType) {
        case gameDeathmatch: return worms[0].lives < 1 || worms[1].lives < 1;
        case gameOfTag: return options.timeToLose <= worms[0].tagTime || options.timeToLose <= worms[1].tagTime;
        case gameCaptureTheFlag:
        case gameSimpleCtf:
            return options.flagsToWin <= worms[0].flagsCaptured || options.flagsToWin <= worms[1].flagsCaptured;
        default: return false;
    }
}

void tagClockRule() {
    if (itWorm > 1) return;  // before the first death no time counts
    Worm& it = worms[itWorm];
    if (it.alive && worms[1 - itWorm].alive && frameCounter % tagUnitFrames == 0 && it.tagTime < options.timeToLose)
        it.tagTime += 1;
}

bool takeDroppedFlag(int worm, int flagKind) {
    // Worm 1 takes worm 0's flag (kind 21), worm 0 takes kind 22; in "Capture the Flag" only from
    // the worm that died last.
    const int takes = worm == 1 ? 21 : 22;
    if (flagKind != takes || worms[worm].carryingFlag) return false;
    if (options.gameType == gameCaptureTheFlag && itWorm != 1 - worm) return false;
    if (options.gameType != gameCaptureTheFlag && options.gameType != gameSimpleCtf) return false;
    worms[worm].carryingFlag = 1;
    return true;
}

void flagBaseRule(int b) {
    FlagBase& base = flagBases[b];
    if (!base.active) return;
    const int by = fixedInt(base.y);
    int support = 0;
    for (int i = -5; i <= 5; ++i) {
        const int x = base.x + i, y = by + 8;
        if (by > 341) ++support;
        else if (x >= 0 && x < arenaWidth && y >= 0 && y < arenaHeight && solidSet.contains(arenaPixel(x, y))) ++support;
    }
    if (support > 3) base.vy = -(base.vy / 4);
    else base.vy = wrapAdd(base.vy, baseGravity);
    base.y = wrapAdd(base.y, base.vy);

    Worm& home = worms[b];
    const int wx = wormPixelX(home), wy = wormPixelY(home), ny = fixedInt(base.y);
    if (home.carryingFlag && base.x - baseReach < wx && wx < base.x + baseReach && ny - baseReach < wy &&
        wy < ny + baseReach) {
        placeFlag(1 - b, base.x, ny);
        home.carryingFlag = 0;
        if (home.flagsCaptured < options.flagsToWin) home.flagsCaptured += 1;
    }
}
