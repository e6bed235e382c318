// Two CPU players play whole rounds of every game type, through the real frame loop with drawing.
// They must fight (both die and come back) and the round must end by its rule where the rule can
// be reached without aiming at flags. The figures go to the test log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/weapons/selection.h"
#include "tests/game/round/whole_game.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
    int frames = 0;
    int alive[2] = {0, 0};
    int deaths[2] = {0, 0};
    bool ended = false;
};

class CpuGames : public ::testing::TestWithParam<std::tuple<uint8_t, uint32_t>> {
protected:
    static void SetUpTestSuite() { whole_game::prepareMachineOnce(); }

    static Figures play(uint8_t type, uint32_t seed, int frameLimit) {
        options = defaultOptions;
        options.gameType = type;
        options.cpuControlled[0] = options.cpuControlled[1] = 1;
        options.startLives = 5;
        options.timeToLose = 60;
        options.flagsToWin = 1;
        whole_game::startGame(seed, [] { selectWeapons(); });  // CPU players choose at once
        Figures f;
        bool wasAlive[2] = {false, false};
        while (f.frames < frameLimit) {
            const bool going = runOneFrame(false);
            ++f.frames;
            for (int i = 0; i < 2; ++i) {
                if (worms[i].alive) ++f.alive[i];
                if (wasAlive[i] && !worms[i].alive) ++f.deaths[i];
                wasAlive[i] = worms[i].alive;
            }
            if (!going) {
                f.ended = true;
                break;
            }
        }
        return f;
    }
};

}  // namespace

TEST_P(CpuGames, TheyFightAndTheRoundEndsByItsRule) {
    const auto [type, seed] = GetParam();
    const Figures f = play(type, seed, 200000);
    printf("game type %d, seed %u: %d frames, %s; alive %d%% / %d%%, deaths %d / %d\n", type, seed, f.frames,
           f.ended ? "ended" : "not ended", f.alive[0] * 100 / f.frames, f.alive[1] * 100 / f.frames, f.deaths[0],
           f.deaths[1]);
    EXPECT_GT(f.alive[0], 0);
    EXPECT_GT(f.alive[1], 0);
    if (type == gameDeathmatch || type == gameOfTag) {
        EXPECT_TRUE(f.ended);
        EXPECT_GT(f.deaths[0] + f.deaths[1], 0);
    }
    if (type == gameDeathmatch) { EXPECT_TRUE(worms[0].lives < 1 || worms[1].lives < 1); }
}

INSTANTIATE_TEST_SUITE_P(EveryTypeSeveralSeeds, CpuGames,
                         ::testing::Combine(::testing::Values(uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)),
                                            ::testing::Values(11u, 2026u, 77777u)));
