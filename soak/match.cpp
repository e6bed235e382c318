// The match tool: headless games between two CPU players, default options, one game type, each
// game from its own seed of the game's random generator (the arena and every draw follow from it),
// and a table of how they went.
//
//   grubo_match [--games N] [--type 0..3] [--seed S] [--players A B] [--frames F] [--jobs J] [--verbose]
//
// A and B are the controllers of player 1 and player 2: 1 the original CPU player, 2 the hard one
// (default 2 1). Game g is played from seed S + g; a game still running after F frames (default
// 70000) is left with Esc and counted a draw. Run it in a directory holding grubo.chr
// (build/data). The games are shared out over J processes (default: one per core). --verbose
// prints a line for each game as well.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/random.h"
#include "soak/round_driver.h"
#include "soak/worker.h"

namespace {

struct GameResult {
    int winner;  // 0 or 1, or -1 for a draw (left with Esc)
    uint64_t frames;
    int kills[2];
    int deaths[2];
    int flags[2];
    int tagTime[2];
};

const char* const typeNames[4] = {"Deathmatch", "Game of Tag", "Capture the Flag", "Simple CtF"};

// Who won, by the rule that ended the round.
int winnerByRule() {
    const Worm& a = worms[0];
    const Worm& b = worms[1];
    switch (options.gameType) {
    case gameDeathmatch: return a.lives < 1 ? (b.lives < 1 ? -1 : 1) : 0;
    case gameOfTag: return a.tagTime >= options.timeToLose ? (b.tagTime >= options.timeToLose ? -1 : 1) : 0;
    default: return a.flagsCaptured >= options.flagsToWin ? (b.flagsCaptured >= options.flagsToWin ? -1 : 0) : 1;
    }
}

GameResult playGame(int type, const uint8_t controllers[2], uint32_t seed, uint64_t maxFrames) {
    options = defaultOptions;
    options.gameType = uint8_t(type);
    options.cpuControlled[0] = controllers[0];
    options.cpuControlled[1] = controllers[1];
    randomSeed = seed;
    soak::startNewGame();
    GameResult r{};
    r.frames = soak::playRound(maxFrames, false);
    r.winner = gameOver ? winnerByRule() : -1;
    for (int p = 0; p < 2; ++p) {
        r.kills[p] = worms[p].frags;
        r.deaths[p] = options.startLives - worms[p].lives;
        r.flags[p] = worms[p].flagsCaptured;
        r.tagTime[p] = worms[p].tagTime;
    }
    return r;
}

const char* playerName(uint8_t controller) { return controller == controllerHardCpu ? "hard CPU" : "CPU"; }

}  // namespace

int main(int argc, char** argv) {
    int games = 200, type = 0;
    uint32_t seed = 1;
    uint8_t controllers[2] = {controllerHardCpu, controllerCpu};
    uint64_t maxFrames = 70000;
    bool verbose = false;
    int jobs = int(sysconf(_SC_NPROCESSORS_ONLN));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc) games = std::atoi(argv[++i]);
        else if (a == "--type" && i + 1 < argc) type = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--frames" && i + 1 < argc) maxFrames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--jobs" && i + 1 < argc) jobs = std::atoi(argv[++i]);
        else if (a == "--verbose") verbose = true;
        else if (a == "--players" && i + 2 < argc) {
            controllers[0] = uint8_t(std::atoi(argv[++i]));
            controllers[1] = uint8_t(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--games N] [--type 0..3] [--seed S] [--players A B] [--frames F] [--jobs J] [--verbose]\n"
                         "  A, B: 1 the original CPU player, 2 the hard CPU player\n",
                         argv[0]);
            return 2;
        }
    }
    if (type < 0 || type > 3 || games < 1 || controllers[0] == 0 || controllers[1] == 0) {
        std::fprintf(stderr, "%s: a game type 0..3, at least one game and two CPU players\n", argv[0]);
        return 2;
    }
    if (jobs < 1) jobs = 1;
    if (jobs > games) jobs = games;

    // Game g is played by process g mod J, each process in its own copy of the game's state.
    std::vector<GameResult> results(static_cast<size_t>(games));
    std::vector<std::pair<pid_t, int>> children;
    for (int j = 0; j < jobs; ++j) {
        pid_t pid;
        int readEnd;
        const bool started = soak::startWorker(
            [&](int writeEnd) {
                std::freopen("/dev/null", "w", stdout);  // the game's start-up lines
                soak::startGame("grubo.chr", false);
                for (int g = j; g < games; g += jobs) {
                    const GameResult r = playGame(type, controllers, seed + uint32_t(g), maxFrames);
                    if (write(writeEnd, &r, sizeof r) != ssize_t(sizeof r)) return 2;
                }
                return 0;
            },
            pid, readEnd);
        if (!started) return 2;
        children.push_back({pid, readEnd});
    }
    bool failed = false;
    for (int j = 0; j < jobs; ++j) {
        for (int g = j; g < games; g += jobs)
            if (read(children[size_t(j)].second, &results[size_t(g)], sizeof(GameResult)) != ssize_t(sizeof(GameResult)))
                failed = true;
        int status = 0;
        waitpid(children[size_t(j)].first, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
    }
    if (failed) {
        std::fprintf(stderr, "%s: a process playing the games failed\n", argv[0]);
        return 1;
    }

    int wins[2] = {}, draws = 0, kills[2] = {}, suicides[2] = {}, deaths[2] = {};
    uint64_t frames = 0;
    for (int g = 0; g < games; ++g) {
        const GameResult& r = results[size_t(g)];
        if (verbose)
            std::printf("seed %u: %s, %llu frames; kills %d / %d, deaths %d / %d, flags %d / %d, tag time %d / %d\n",
                        seed + uint32_t(g), r.winner < 0 ? "draw" : r.winner == 0 ? "player 1 won" : "player 2 won",
                        (unsigned long long)r.frames, r.kills[0], r.kills[1], r.deaths[0], r.deaths[1], r.flags[0],
                        r.flags[1], r.tagTime[0], r.tagTime[1]);
        if (r.winner < 0) ++draws;
        else ++wins[r.winner];
        frames += r.frames;
        for (int p = 0; p < 2; ++p) {
            kills[p] += r.kills[p];
            deaths[p] += r.deaths[p];
            suicides[p] += r.deaths[p] - r.kills[1 - p];
        }
    }
    std::printf("%s, %d games from seed %u, at most %llu frames each\n", typeNames[type], games, seed,
                (unsigned long long)maxFrames);
    std::printf("%-10s %-9s %6s %6s %8s %7s\n", "player", "", "wins", "kills", "suicides", "deaths");
    for (int p = 0; p < 2; ++p)
        std::printf("player %d   %-9s %6d %6d %8d %7d\n", p + 1, playerName(controllers[p]), wins[p], kills[p],
                    suicides[p], deaths[p]);
    std::printf("draws (not ended by the rule) %d, average frames %.0f\n", draws, double(frames) / games);
    return 0;
}
