// The match tool: headless games between two CPU players, one game type, each game from its own
// seed, and a table of how they went.
//
//   grubo_match [--games N] [--type 0..3] [--seed S] [--players A B] [--frames F] [--jobs J]
//               [--options FILE] [--arena FILE] [--lives L] [--loading T] [--csv FILE] [--verbose]
//
// A and B are the controllers of player 1 and player 2: 1 the original CPU player, 2 the hard one
// (default 2 1); they stand over the option set's own. Game g is played from seed S + g; a game
// still running after F frames (default 70000) is left with Esc and counted a draw. The options are
// the defaults, or the option set FILE (its game type unless --type says otherwise), with --lives
// and --loading over it. The arena is generated from the game's seed, or read from the arena file
// the option set names, or from --arena FILE. Run it in a directory holding grubo.chr
// (build/data); without it the tool refuses to play.
//
// Every game is played by a process of its own started from nothing, as the program starts: the
// machine, its clock, the arena, the pools and the players' memories are those of a fresh
// program, so a seed's result depends on nothing else (neither --jobs nor the games before it).
// At most J of them run at once (default: one per core). --verbose prints a line for each game;
// --csv writes one to FILE.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "soak/round_driver.h"
#include "soak/worker.h"

namespace {

struct GameResult {
    int winner;  // 0 or 1, or -1 for a draw
    int capped;  // 1: still running at the frame cap, left with Esc
    uint64_t frames;
    int kills[2];
    int deaths[2];
    int flags[2];       // brought home
    int flagsTaken[2];  // picked up
    int tagTime[2];
    int stillest[2];  // the longest run of frames alive without getting 8 pixels from where it began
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

// What the frame watcher keeps of a game in play.
struct Watch {
    bool anchored[2];
    int anchorX[2], anchorY[2];
    int still[2];
    bool carrying[2];
    GameResult* result;
};
Watch watch;

constexpr int movedPixels = 8;

void watchFrame(uint64_t) {
    GameResult& r = *watch.result;
    for (int p = 0; p < 2; ++p) {
        const Worm& w = worms[p];
        if (w.carryingFlag && !watch.carrying[p]) ++r.flagsTaken[p];
        watch.carrying[p] = w.carryingFlag != 0;
        // A dead worm's time does not count: the count starts again where it comes back.
        if (!w.alive) {
            watch.anchored[p] = false;
            continue;
        }
        const int x = wormPixelX(w), y = wormPixelY(w);
        if (!watch.anchored[p] || std::abs(x - watch.anchorX[p]) >= movedPixels ||
            std::abs(y - watch.anchorY[p]) >= movedPixels) {
            watch.anchored[p] = true;
            watch.anchorX[p] = x, watch.anchorY[p] = y;
            watch.still[p] = 0;
            continue;
        }
        if (++watch.still[p] > r.stillest[p]) r.stillest[p] = watch.still[p];
    }
}

struct Setup {
    int type;
    uint8_t controllers[2];
    uint64_t maxFrames;
    OptionSet optionSet;
    std::string arenaFile;
    int lives, loading;  // -1: as the option set says
};

// The arena of a game: the file given, the file the options name, or one generated from the seed.
bool prepareArena(const Setup& s, uint32_t seed) {
    randomSeed = seed;
    if (!s.arenaFile.empty()) {
        if (!loadArenaFile(s.arenaFile)) return false;
        shadeArena();
    } else if (!options.randomArena && loadArenaFile(arenaFileName())) {
        shadeArena();
    } else {
        options.randomArena = 1;
        options.arenaName.set("");
        generateArena();
        shadeArena();
    }
    // Built once for the game here, so "New Game" finds it in place.
    options.regenerateLevel = 0;
    loadedArenaName.set(options.arenaName.str());
    return true;
}

// One game in the process that was started for it.
int playGame(const Setup& s, uint32_t seed, int writeEnd) {
    std::freopen("/dev/null", "w", stdout);  // the game's start-up lines
    soak::startGame("grubo.chr", false);
    options = s.optionSet;
    options.gameType = uint8_t(s.type);
    options.cpuControlled[0] = s.controllers[0];
    options.cpuControlled[1] = s.controllers[1];
    if (s.lives >= 0) options.startLives = int16_t(s.lives);
    if (s.loading >= 0) options.loadingTimes = uint16_t(s.loading);
    if (!prepareArena(s, seed)) return 3;
    soak::startNewGame();
    GameResult r{};
    watch = Watch{};
    watch.result = &r;
    r.frames = soak::playRound(s.maxFrames, false, watchFrame);
    r.capped = gameOver ? 0 : 1;
    r.winner = gameOver ? winnerByRule() : -1;
    for (int p = 0; p < 2; ++p) {
        r.kills[p] = worms[p].frags;
        r.deaths[p] = options.startLives - worms[p].lives;
        r.flags[p] = worms[p].flagsCaptured;
        r.tagTime[p] = worms[p].tagTime;
    }
    return write(writeEnd, &r, sizeof r) == ssize_t(sizeof r) ? 0 : 2;
}

// Whether the games will find the whole graphics bank, read as the game reads it. Without it no
// sprite is there to hit a worm or dig a hole, nothing digs, no worm gets anywhere, and the table
// would read as real results.
bool graphicsBankFound() {
    static uint8_t lastBank[sprites4Bytes];
    return readFileBlock(platform::findBank("grubo.chr"), lastBank, sprites4FileOffset, sprites4Bytes) == sprites4Bytes;
}

const char* playerName(uint8_t controller) { return controller == controllerHardCpu ? "hard CPU" : "CPU"; }

bool readOptionSet(const char* file, OptionSet& o) {
    FILE* f = std::fopen(file, "rb");
    if (!f) return false;
    // As the game reads a set: a shorter file replaces only the bytes it holds.
    const size_t got = std::fread(&o, 1, sizeof o, f);
    std::fclose(f);
    return got > 0;
}

// Plays the games, at most jobs processes at a time; false when one of them failed.
bool playAll(const Setup& s, uint32_t seed, int games, int jobs, std::vector<GameResult>& results) {
    struct Running {
        pid_t pid;
        int readEnd;
        int game;
    };
    std::vector<Running> running;
    bool failed = false;
    int next = 0;
    while (next < games || !running.empty()) {
        while (next < games && int(running.size()) < jobs) {
            Running r{0, -1, next};
            const uint32_t gameSeed = seed + uint32_t(next);
            if (!soak::startWorker([&](int writeEnd) { return playGame(s, gameSeed, writeEnd); }, r.pid, r.readEnd))
                return false;
            running.push_back(r);
            ++next;
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) return false;
        for (size_t i = 0; i < running.size(); ++i) {
            if (running[i].pid != done) continue;
            // The child wrote its few bytes before it ended: they wait in the pipe.
            GameResult& r = results[size_t(running[i].game)];
            if (read(running[i].readEnd, &r, sizeof r) != ssize_t(sizeof r)) failed = true;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
            close(running[i].readEnd);
            running.erase(running.begin() + long(i));
            break;
        }
    }
    return !failed;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 200, type = -1, jobs = int(sysconf(_SC_NPROCESSORS_ONLN));
    uint32_t seed = 1;
    bool verbose = false;
    const char* optionsFile = nullptr;
    const char* csvFile = nullptr;
    Setup s{};
    s.controllers[0] = controllerHardCpu;
    s.controllers[1] = controllerCpu;
    s.maxFrames = 70000;
    s.lives = s.loading = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc) games = std::atoi(argv[++i]);
        else if (a == "--type" && i + 1 < argc) type = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--frames" && i + 1 < argc) s.maxFrames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--jobs" && i + 1 < argc) jobs = std::atoi(argv[++i]);
        else if (a == "--options" && i + 1 < argc) optionsFile = argv[++i];
        else if (a == "--arena" && i + 1 < argc) s.arenaFile = argv[++i];
        else if (a == "--lives" && i + 1 < argc) s.lives = std::atoi(argv[++i]);
        else if (a == "--loading" && i + 1 < argc) s.loading = std::atoi(argv[++i]);
        else if (a == "--csv" && i + 1 < argc) csvFile = argv[++i];
        else if (a == "--verbose") verbose = true;
        else if (a == "--players" && i + 2 < argc) {
            s.controllers[0] = uint8_t(std::atoi(argv[++i]));
            s.controllers[1] = uint8_t(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--games N] [--type 0..3] [--seed S] [--players A B] [--frames F] [--jobs J]\n"
                         "          [--options FILE] [--arena FILE] [--lives L] [--loading T] [--csv FILE] [--verbose]\n"
                         "  A, B: 1 the original CPU player, 2 the hard CPU player\n",
                         argv[0]);
            return 2;
        }
    }
    s.optionSet = defaultOptions;
    if (optionsFile && !readOptionSet(optionsFile, s.optionSet)) {
        std::fprintf(stderr, "%s: cannot read the option set %s\n", argv[0], optionsFile);
        return 2;
    }
    s.type = type >= 0 ? type : s.optionSet.gameType;
    if (s.type < 0 || s.type > 3 || games < 1 || s.controllers[0] == 0 || s.controllers[1] == 0 ||
        (s.lives != -1 && (s.lives < 1 || s.lives > 32767)) || s.loading < -1 ||
        s.loading > 65535) {
        std::fprintf(stderr, "%s: a game type 0..3, at least one game, two CPU players and at least one life\n", argv[0]);
        return 2;
    }
    if (!s.arenaFile.empty() && access(s.arenaFile.c_str(), R_OK) != 0) {
        std::fprintf(stderr, "%s: cannot read the arena %s\n", argv[0], s.arenaFile.c_str());
        return 2;
    }
    if (!graphicsBankFound()) {
        std::fprintf(stderr,
                     "%s: no complete graphics bank grubo.chr in the current directory; run it where the "
                     "build writes the banks (build/data, made by `make build`)\n",
                     argv[0]);
        return 2;
    }
    if (jobs < 1) jobs = 1;
    if (jobs > games) jobs = games;

    std::vector<GameResult> results(static_cast<size_t>(games));
    if (!playAll(s, seed, games, jobs, results)) {
        std::fprintf(stderr, "%s: a process playing the games failed\n", argv[0]);
        return 1;
    }

    FILE* csv = nullptr;
    if (csvFile) {
        csv = std::fopen(csvFile, "w");
        if (!csv) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], csvFile);
            return 2;
        }
        std::fprintf(csv,
                     "seed,type,winner,frames,capped,kills1,kills2,suicides1,suicides2,deaths1,deaths2,"
                     "flags1,flags2,taken1,taken2,tag1,tag2,still1,still2\n");
    }
    int wins[2] = {}, draws = 0, capped = 0, kills[2] = {}, suicides[2] = {}, deaths[2] = {}, flags[2] = {},
        taken[2] = {}, stillest[2] = {};
    uint32_t stillestSeed[2] = {seed, seed};
    uint64_t frames = 0;
    for (int g = 0; g < games; ++g) {
        const GameResult& r = results[size_t(g)];
        const uint32_t gameSeed = seed + uint32_t(g);
        const int ownGoals[2] = {r.deaths[0] - r.kills[1], r.deaths[1] - r.kills[0]};
        if (verbose)
            std::printf("seed %u: %s, %llu frames%s; kills %d / %d, deaths %d / %d, flags %d / %d (taken %d / %d), "
                        "tag time %d / %d, longest still %d / %d\n",
                        gameSeed, r.winner < 0 ? "draw" : r.winner == 0 ? "player 1 won" : "player 2 won",
                        (unsigned long long)r.frames, r.capped ? " (frame cap)" : "", r.kills[0], r.kills[1],
                        r.deaths[0], r.deaths[1], r.flags[0], r.flags[1], r.flagsTaken[0], r.flagsTaken[1],
                        r.tagTime[0], r.tagTime[1], r.stillest[0], r.stillest[1]);
        if (csv)
            std::fprintf(csv, "%u,%d,%d,%llu,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", gameSeed, s.type,
                         r.winner < 0 ? 0 : r.winner + 1, (unsigned long long)r.frames, r.capped, r.kills[0],
                         r.kills[1], ownGoals[0], ownGoals[1], r.deaths[0], r.deaths[1], r.flags[0], r.flags[1],
                         r.flagsTaken[0], r.flagsTaken[1], r.tagTime[0], r.tagTime[1], r.stillest[0], r.stillest[1]);
        if (r.winner < 0) ++draws;
        else ++wins[r.winner];
        capped += r.capped;
        frames += r.frames;
        for (int p = 0; p < 2; ++p) {
            kills[p] += r.kills[p];
            deaths[p] += r.deaths[p];
            suicides[p] += ownGoals[p];
            flags[p] += r.flags[p];
            taken[p] += r.flagsTaken[p];
            if (r.stillest[p] > stillest[p]) stillest[p] = r.stillest[p], stillestSeed[p] = gameSeed;
        }
    }
    if (csv) std::fclose(csv);
    std::printf("%s, %d games from seed %u, at most %llu frames each%s%s\n", typeNames[s.type], games, seed,
                (unsigned long long)s.maxFrames, optionsFile ? ", options " : "", optionsFile ? optionsFile : "");
    std::printf("%-10s %-9s %6s %6s %8s %7s %6s %6s %13s\n", "player", "", "wins", "kills", "suicides", "deaths",
                "flags", "taken", "longest still");
    for (int p = 0; p < 2; ++p)
        std::printf("player %d   %-9s %6d %6d %8d %7d %6d %6d %6d (%u)\n", p + 1, playerName(s.controllers[p]), wins[p],
                    kills[p], suicides[p], deaths[p], flags[p], taken[p], stillest[p], stillestSeed[p]);
    std::printf("draws (not ended by the rule) %d, at the frame cap %d, average frames %.0f\n", draws, capped,
                double(frames) / games);
    return 0;
}
