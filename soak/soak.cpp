// The soak run: CPU-against-CPU games one after another, over every game type, each with a fresh
// random option set, until the frame budget is spent. Built with the address and
// undefined-behaviour sanitizers, it proves that long play never reads or writes outside memory
// and never does arithmetic the language leaves undefined: any report ends the run with a failure.
//
//   grubo_soak [--frames N] [--jobs J] [--seed S] [--no-sound] [--pictures DIR] [--verbose]
//
// --pictures writes the screen every 2000 frames of a round into DIR, for a person to look at;
// --verbose prints each round's options and outcome.
// Run it in a directory holding grubo.chr and GRUBO.SND (build-asan/data). The frames are shared
// out over J processes with seeds S, S+1, ...; each prints its own line, the first process
// the totals.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/weapons/pool_index.h"
#include "soak/random_options.h"
#include "soak/worker.h"

namespace {

std::string pictureDir;
bool verbose = false;
int currentShard = 0;
uint64_t currentRound = 0;

void takePictures(uint64_t frame) {
    if (frame % 2000 != 0) return;
    char name[64];
    std::snprintf(name, sizeof name, "/soak_%d_%03llu_%06llu.png", currentShard, (unsigned long long)currentRound,
                  (unsigned long long)frame);
    platform::writeScreenshot(pictureDir + name);
}

struct Counts {
    uint64_t frames = 0;
    uint64_t rounds = 0;
    uint64_t byType[4] = {};
    uint64_t endedByRule = 0;
    uint64_t leftWithEsc = 0;
    uint64_t resumed = 0;
    uint64_t fileArenas = 0;
    double seconds = 0;
};

// One process's share: games until the budget is spent.
Counts runShard(uint64_t budget, uint64_t seed, int shard, bool sound) {
    Counts counts;
    soak::startGame("grubo.chr", sound);
    // What the pool functions keep about the pools is checked against them after every frame.
    checkPoolIndexesEveryFrame = true;
    soak::Dice dice(seed);
    const std::vector<std::string> arenaFiles = soak::writeArenaFiles(dice, shard);
    const auto start = std::chrono::steady_clock::now();
    while (counts.frames < budget) {
        const int type = int(counts.rounds % 4);
        if (soak::randomOptions(dice, type, arenaFiles)) ++counts.fileArenas;
        // Either player may be the hard CPU player instead. Drawn here, after the option set, so
        // the soak-hash gate's rounds (the original player on both sides) stay as they are.
        for (uint8_t& controller : options.cpuControlled)
            if (dice.chance(2)) controller = controllerHardCpu;
        soak::startNewGame();
        // Most rounds may run long; one in ten runs past the 16-bit frame counter's wrap.
        uint64_t cap = dice.chance(10) ? 70000 : 12000;
        if (cap > budget - counts.frames) cap = budget - counts.frames;
        currentShard = shard;
        currentRound = counts.rounds;
        const uint64_t played = soak::playRound(cap, false, pictureDir.empty() ? nullptr : takePictures);
        counts.frames += played;
        if (verbose) {
            const OptionSet& o = options;
            std::fprintf(stderr,
                         "process %d round %llu: type %d, %llu frames, %s; lives %d/%d frags %d/%d flags %d/%d, "
                         "health max %d/%d, loading %d, blood %d, bonuses %d, sync %d, draw every %d, arena %s\n",
                         shard + 1, (unsigned long long)counts.rounds, type, (unsigned long long)played,
                         gameOver ? "ended by its rule" : "left with Esc", worms[0].lives, worms[1].lives,
                         worms[0].frags, worms[1].frags, worms[0].flagsCaptured, worms[1].flagsCaptured,
                         o.maxHealth[0], o.maxHealth[1], o.loadingTimes, o.bloodAmount, o.maxBonuses, o.screenSync,
                         drawEvery, o.randomArena ? "random" : o.arenaName.str().c_str());
        }
        ++counts.rounds;
        ++counts.byType[type];
        if (gameOver) {
            ++counts.endedByRule;
            continue;
        }
        ++counts.leftWithEsc;
        if (counts.frames < budget && dice.chance(3)) {
            soak::startResumedRound();
            uint64_t more = 3000;
            if (more > budget - counts.frames) more = budget - counts.frames;
            counts.frames += soak::playRound(more, true);
            ++counts.resumed;
        }
    }
    counts.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& name : arenaFiles) unlink(platform::resolveFileName(name + ".lev").c_str());
    return counts;
}

void printCounts(const char* label, const Counts& c) {
    std::printf("%s: %llu frames in %.1f s (%.0f frames/s), %llu rounds (Deathmatch %llu, Game of Tag %llu, "
                "Capture the Flag %llu, Simple CtF %llu), %llu ended by their rule, %llu left with Esc, "
                "%llu resumed, %llu on arena files\n",
                label, (unsigned long long)c.frames, c.seconds, c.seconds > 0 ? double(c.frames) / c.seconds : 0.0,
                (unsigned long long)c.rounds, (unsigned long long)c.byType[0], (unsigned long long)c.byType[1],
                (unsigned long long)c.byType[2], (unsigned long long)c.byType[3], (unsigned long long)c.endedByRule,
                (unsigned long long)c.leftWithEsc, (unsigned long long)c.resumed, (unsigned long long)c.fileArenas);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t frames = 1000000;
    int jobs = 1;
    uint64_t seed = 1;
    bool sound = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--jobs" && i + 1 < argc) jobs = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--no-sound") sound = false;
        else if (a == "--pictures" && i + 1 < argc) pictureDir = argv[++i];
        else if (a == "--verbose") verbose = true;
        else {
            std::fprintf(stderr, "usage: %s [--frames N] [--jobs J] [--seed S] [--no-sound] [--pictures DIR] [--verbose]\n",
                         argv[0]);
            return 2;
        }
    }
    if (jobs < 1) jobs = 1;

    // Each share in a process of its own, so the game's single global state is never shared; a
    // sanitizer report ends that process with a failure, which fails the run.
    struct Child {
        pid_t pid;
        int pipe;
    };
    std::vector<Child> children;
    const auto start = std::chrono::steady_clock::now();
    for (int j = 0; j < jobs; ++j) {
        const uint64_t share = frames / uint64_t(jobs) + (uint64_t(j) < frames % uint64_t(jobs) ? 1 : 0);
        pid_t pid;
        int readEnd;
        const bool started = soak::startWorker(
            [&](int writeEnd) {
                // The game's console lines of start-up are of no interest here.
                const int saved = dup(1);
                std::freopen("/dev/null", "w", stdout);
                const Counts c = runShard(share, seed + uint64_t(j), j, sound);
                std::fflush(stdout);
                dup2(saved, 1);
                char label[32];
                std::snprintf(label, sizeof label, "process %d", j + 1);
                printCounts(label, c);
                return write(writeEnd, &c, sizeof c) == ssize_t(sizeof c) ? 0 : 2;
            },
            pid, readEnd);
        if (!started) return 2;
        children.push_back({pid, readEnd});
    }
    Counts total;
    bool failed = false;
    for (const Child& child : children) {
        Counts c;
        const bool got = read(child.pipe, &c, sizeof c) == ssize_t(sizeof c);
        close(child.pipe);
        int status = 0;
        waitpid(child.pid, &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            if (WIFSIGNALED(status)) std::fprintf(stderr, "a soak process ended by signal %d\n", WTERMSIG(status));
            else std::fprintf(stderr, "a soak process failed (exit code %d)\n", WEXITSTATUS(status));
            continue;
        }
        total.frames += c.frames;
        total.rounds += c.rounds;
        for (int t = 0; t < 4; ++t) total.byType[t] += c.byType[t];
        total.endedByRule += c.endedByRule;
        total.leftWithEsc += c.leftWithEsc;
        total.resumed += c.resumed;
        total.fileArenas += c.fileArenas;
    }
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printCounts("total (wall clock)", total);
    if (failed) {
        std::fprintf(stderr, "SOAK FAILED\n");
        return 1;
    }
    std::printf("soak passed: no sanitizer report\n");
    return 0;
}
