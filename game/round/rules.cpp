#include "game/round/rules.h"

#include "game/round/round.h"
#include "game/startup/options.h"
#include "game/worms/worm.h"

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

// Placeholder bodies: the game-type rules come with the rules work.
void tagClockRule() {}
void flagBaseRule(int) {}
