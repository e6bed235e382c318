/*
 * Checks loading an arena from disk at two levels: loadArenaFile by itself, and buildArena, which
 * picks between a named file and a generated arena according to the options. The fixture writes
 * files with a computable byte pattern, so a test can work out what any pixel should hold from its
 * row-major position without keeping a copy. Because buildArena may change the global options,
 * they are saved before each test and restored after it.
 */
#include <memory>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/random.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"
#include "platform/pc/platform.h"
#include "tests/game/arena/bank_fixture.h"
#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class ArenaFiles : public GeneratorFixture {
protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        savedOptions = options;
        scratch = std::make_unique<ScratchDirectory>("arena-files");
    }
    void TearDown() override {
        scratch.reset();
        options = savedOptions;
        GeneratorFixture::TearDown();
    }

    // A file of the given length whose byte i is a colour derived from i. The pattern repeats
    // every 41 bytes, so the caster of byte i (1509 bytes earlier) is pattern entry k + 8: dirt
    // lies under rock and lit background under dirt, and shading has work to do.
    static uint8_t fileByte(size_t i) {
        // Byte 50 has k = 9 and so becomes 21, a rock colour. No k yields 0 or 7, so those two
        // values are free to mark pixels the file did not reach.
        int k = int(i % 41);
        if (k <= 6) return uint8_t(12 + k);
        if (k >= 8 && k <= 14) return uint8_t(12 + k);  // 20..26, rock
        if (k >= 20 && k <= 23) return uint8_t(140 + k);  // 160..163
        if (k >= 28 && k <= 31) return 14;
        return uint8_t(100 + k);
    }
    // A failed open ends only this helper, not the calling test, and the void return type is what
    // permits ASSERT_NE here.
    void writeFile(const std::string& name, size_t bytes) {
        std::vector<uint8_t> content(bytes);
        for (size_t i = 0; i < bytes; ++i) content[i] = fileByte(i);
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!content.empty()) std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    OptionSet savedOptions;
    std::unique_ptr<ScratchDirectory> scratch;
};

TEST_F(ArenaFiles, LengthsOfFile) {
    struct Case { size_t bytes; const char* what; };
    for (Case c : {Case{arenaFileBytes, "exact"}, Case{1000, "short"}, Case{10u << 20, "10 MB"}, Case{0, "empty"}}) {
        fill(7);
        writeFile("test.lev", c.bytes);
        ASSERT_TRUE(loadArenaFile("test.lev")) << c.what;
        // A long file counts only up to the arena's size, and a short one leaves the rest alone:
        // with 1000 bytes, byte 999 reads 115 and byte 1000 is still 7.
        size_t expectRead = std::min<size_t>(c.bytes, arenaFileBytes);
        for (size_t i = 0; i < arenaFileBytes; ++i) {
            uint8_t expected = i < expectRead ? fileByte(i) : 7;
            ASSERT_EQ(arenaPixel(int(i % arenaWidth), int(i / arenaWidth)), expected) << c.what << " byte " << i;
        }
    }
}

TEST_F(ArenaFiles, MissingFileLeavesTheArena) {
    fill(7);
    EXPECT_FALSE(loadArenaFile("nothere.lev"));
    EXPECT_EQ(countColour(7), arenaWidth * arenaHeight);
}

TEST_F(ArenaFiles, NamedArenaIsLoadedAndOnlyShaded) {
    writeFile("CAVE.lev", arenaFileBytes);
    for (bool shadows : {false, true}) {
        // Options and arena are set afresh each pass, since buildArena writes to both.
        options.randomArena = 0;
        options.arenaName.set("CAVE");
        options.shadows = shadows;
        fill(0);
        buildArena();
        EXPECT_FALSE(options.randomArena);
        EXPECT_EQ(options.arenaName.str(), "CAVE");
        int changed = 0;
        for (int y = 0; y < arenaHeight; ++y) {
            for (int x = 0; x < arenaWidth; ++x) {
                uint8_t fromFile = fileByte(size_t(y) * arenaWidth + x);
                uint8_t now = arenaPixel(x, y);
                if (now == fromFile) continue;
                ++changed;
                // Dirt drops two shades but stops at 12: 18 becomes 16 and 13 becomes 12. A 12
                // stays 12 and was skipped above as unchanged.
                bool darkened = fromFile >= 12 && fromFile <= 18 && now == std::max(12, fromFile - 2);
                bool shadowed = shadows && fromFile >= 160 && fromFile <= 163 && now == fromFile + 4;
                ASSERT_TRUE(darkened || shadowed) << x << "," << y << ": " << int(fromFile) << " -> " << int(now);
            }
        }
        // Without this, a build that shaded nothing would pass the loop.
        EXPECT_GT(changed, 0);
    }
}

TEST_F(ArenaFiles, MissingNamedArenaBecomesRandom) {
    options.randomArena = 0;
    options.arenaName.set("CAVE");
    // Zero marks pixels the generator has not written, which the final count looks for.
    fill(0);
    buildArena();
    EXPECT_TRUE(options.randomArena);
    EXPECT_TRUE(options.arenaName.empty());
    EXPECT_EQ(countColour(0), 0) << "every pixel generated";
}

}  // namespace
