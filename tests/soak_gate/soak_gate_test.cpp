// The soak-hash gate: 200 CPU-against-CPU rounds of fixed seeds, over every game type with random
// option sets, drawing and sound on, played through the game library as the soak plays them. Every
// 1000 frames of a round the picture (the 64000 bytes of the screen and the palette) is hashed;
// at the end of a round its log is written: outcome, the worms, the generator's seed, and hashes
// of the pools and the arena. The logs are compared with the ones recorded in hashes/, so any
// change of a game result, however small, fails here even where no replay looks.
//
// The rounds are shared out over ten tests (one process each, so ctest runs them side by side).
// A deliberate change of behaviour re-records them together with the replays, with
// GRUBO_RECORD_GATE=1 (which writes hashes/ anew instead of comparing); the commit says why.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "common/random.h"
#include "game/weapons/pool_index.h"
#include "soak/random_options.h"
#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int shardCount = 10;
constexpr int roundsPerShard = 20;
// As in the soak: rounds left with Esc after this many frames; one in three is then resumed.
constexpr uint64_t roundFrames = 12000;
constexpr uint64_t resumedFrames = 3000;
constexpr uint64_t pictureEvery = 1000;

const fs::path hashDir = fs::path(GRUBO_SOURCE_DIR) / "tests" / "soak_gate" / "hashes";

struct Hash {
    uint64_t value = 1469598103934665603ull;  // 64-bit FNV-1a
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // Field by field, so that the padding of a record never counts.
    template <typename... T>
    void fields(const T&... v) {
        (bytes(&v, sizeof v), ...);
    }
};

Hash pictures;

void hashPicture(uint64_t frame) {
    if (frame % pictureEvery != 0) return;
    pictures.bytes(platform::graphicsPage(), size_t(platform::screenWidth) * platform::screenHeight);
    for (int i = 0; i < 256; ++i) {
        uint8_t r, g, b;
        platform::getDacEntry(uint8_t(i), r, g, b);
        pictures.fields(r, g, b);
    }
}

uint64_t poolHash() {
    Hash h;
    for (const Shot& s : shots) h.fields(s.x, s.y, s.vx, s.vy, s.type, s.frame, s.timer);
    for (const Fragment& f : fragments) h.fields(f.x, f.y, f.vx, f.vy, f.timer, f.type, f.frame);
    for (const BloodDrop& d : bloodDrops) h.fields(d.colour, d.x, d.y, d.vx, d.vy);
    for (const Explosion& e : explosions) h.fields(e.x, e.y, e.type, e.frame, e.frameTimer);
    for (int i = 1; i <= bonusSlots; ++i) {
        const Bonus& b = bonuses[i];
        h.fields(b.x, b.y, b.vy, b.timer, b.kind, b.weapon);
    }
    return h.value;
}

uint64_t arenaHash() {
    Hash h;
    for (int y = 0; y < arenaHeight; ++y) h.bytes(arena.rows[y], arenaWidth);
    return h.value;
}

std::string roundLog(int round, int type, uint64_t frames, bool resumed) {
    const Worm& a = worms[0];
    const Worm& b = worms[1];
    char line[512];
    std::snprintf(line, sizeof line,
                  "round %d%s: type %d, %" PRIu64 " frames, %s, frame counter %u, lives %d/%d, frags %d/%d, "
                  "flags %d/%d, health %d/%d, at %d,%d/%d,%d, seed %08x, pools %016" PRIx64 ", arena %016" PRIx64
                  ", pictures %016" PRIx64 "\n",
                  round, resumed ? " resumed" : "", type, frames, gameOver ? "ended by its rule" : "left with Esc",
                  unsigned(frameCounter), a.lives, b.lives, a.frags, b.frags, a.flagsCaptured, b.flagsCaptured,
                  a.health, b.health, a.x, a.y, b.x, b.y, unsigned(randomSeed), poolHash(), arenaHash(),
                  pictures.value);
    return line;
}

// A whole shard with every tick of a round's play rolled back N ticks and run again
// (GRUBO_ROLLBACK_TEST=N), as the soak plays them. Frames run again pass through this loop too, so
// it keeps nothing of its own across a frame: it counts frames by the round's frame counter,
// presses Esc by the round's state, and keeps the picture of each frame it hashes (a frame run
// again replaces it) to hash them in order at the end.
uint64_t playRoundRolledBack(uint64_t maxFrames, bool resumed) {
    const uint16_t firstFrame = frameCounter;
    std::map<uint64_t, std::vector<uint8_t>> shown;
    platform::setRoundInPlay(true);
    uint64_t frames = 0;
    for (;;) {
        frames = uint16_t(frameCounter - firstFrame);
        if (frames >= maxFrames && !roundEnding) {
            if (frames >= maxFrames + soak::leaveTries) break;
            keyDown[escapeKey] = 1;
        }
        ++frames;
        const bool more = runOneFrame(resumed);
        if (frames % pictureEvery == 0) {
            std::vector<uint8_t>& picture = shown[frames];
            const uint8_t* page = platform::graphicsPage();
            picture.assign(page, page + platform::screenWidth * platform::screenHeight);
            for (int i = 0; i < 256; ++i) {
                uint8_t rgb[3];
                platform::getDacEntry(uint8_t(i), rgb[0], rgb[1], rgb[2]);
                picture.insert(picture.end(), rgb, rgb + 3);
            }
        }
        if (!more) break;
    }
    platform::setRoundInPlay(false);
    for (const auto& [frame, picture] : shown) pictures.bytes(picture.data(), picture.size());
    return frames;
}

uint64_t playRound(uint64_t maxFrames, bool resumed, bool rolledBack) {
    return rolledBack ? playRoundRolledBack(maxFrames, resumed) : soak::playRound(maxFrames, resumed, hashPicture);
}

std::string playShard(int shard, bool rolledBack) {
    std::string log;
    soak::Dice dice(uint64_t(1000 + shard));
    const std::vector<std::string> arenaFiles = soak::writeArenaFiles(dice, shard);
    for (int round = 0; round < roundsPerShard; ++round) {
        const int type = round % 4;
        soak::randomOptions(dice, type, arenaFiles);
        soak::startNewGame();
        pictures = Hash{};
        log += roundLog(round, type, playRound(roundFrames, false, rolledBack), false);
        if (!gameOver && dice.chance(3)) {
            soak::startResumedRound();
            pictures = Hash{};
            log += roundLog(round, type, playRound(resumedFrames, true, rolledBack), true);
        }
    }
    return log;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shardName(int shard) {
    char name[32];
    std::snprintf(name, sizeof name, "shard_%02d.txt", shard);
    return name;
}

// Line by line, so a failure names the first round that went another way.
void expectRecordedLog(const std::string& log, int shard) {
    const std::string name = shardName(shard);
    const std::string expected = readFile(hashDir / name);
    ASSERT_FALSE(expected.empty()) << "no recorded hashes in " << (hashDir / name);
    std::istringstream got(log), want(expected);
    std::string g, w;
    int line = 0;
    while (std::getline(want, w)) {
        ++line;
        ASSERT_TRUE(std::getline(got, g)) << "the run ended before line " << line << ": " << w;
        ASSERT_EQ(g, w) << "first difference at line " << line << " of " << name;
    }
    EXPECT_FALSE(std::getline(got, g)) << "more rounds than recorded: " << g;
}

void startShard(const std::string& scratchName, std::optional<ScratchDirectory>& scratch) {
    scratch.emplace(scratchName);
    for (const char* bank : {"grubo.chr", "GRUBO.SND"})
        fs::create_symlink(fs::path(GRUBO_BINARY_DIR) / "data" / bank, scratch->path() / bank);
    soak::startGame("grubo.chr", true);
    checkPoolIndexesEveryFrame = true;
}

class SoakGate : public ::testing::TestWithParam<int> {};

// The rolled-back runs play the shard with the fewest frames: at a depth of 15 every tick is run
// sixteen times.
constexpr int rolledBackShard = 9;
class RolledBackSoakGate : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(SoakGate, PlaysTheRecordedRounds) {
    const int shard = GetParam();
    std::optional<ScratchDirectory> scratch;
    startShard("soak-gate-" + std::to_string(shard), scratch);
    ASSERT_NE(soundEnabled, 0) << "the sound bank was not found: sound changes the game's draws";

    const std::string log = playShard(shard, false);
    if (getenv("GRUBO_RECORD_GATE")) {
        fs::create_directories(hashDir);
        std::ofstream(hashDir / shardName(shard), std::ios::binary) << log;
        GTEST_SKIP() << "recorded " << (hashDir / shardName(shard));
    }
    expectRecordedLog(log, shard);
}

INSTANTIATE_TEST_SUITE_P(Shards, SoakGate, ::testing::Range(0, shardCount));

TEST_P(RolledBackSoakGate, PlaysTheRecordedRounds) {
    setenv("GRUBO_ROLLBACK_TEST", std::to_string(GetParam()).c_str(), 1);
    std::optional<ScratchDirectory> scratch;
    startShard("soak-gate-rolled-back-" + std::to_string(GetParam()), scratch);
    ASSERT_NE(soundEnabled, 0) << "the sound bank was not found: sound changes the game's draws";
    expectRecordedLog(playShard(rolledBackShard, true), rolledBackShard);
}

INSTANTIATE_TEST_SUITE_P(Depths, RolledBackSoakGate, ::testing::Values(1, 7, 15));
