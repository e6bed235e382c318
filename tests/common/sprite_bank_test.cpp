/*
 * Tests loadGraphicsBank by writing small made-up bank files, loading them and looking at the
 * three sprite banks in memory. The loader turns the file's column order into rows, fills six of
 * the 16x16 sprites with random noise, and finally sets randomSeed from the clock. The fixture
 * points the global bank pointers at buffers of its own, so each test sees just what the loader
 * wrote. Anything compared with the noise has to set randomSeed before the load and again after
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/random.h"
#include "common/sprite_bank.h"
#include "platform/pc/platform.h"

namespace {

// The layout adds up to this: 10 bytes, 108 sprites of 256 up to 27658, a gap up to 28174, 130
// sprites of 49 up to 34544, a gap of 4, then 28 sprites of 16.
constexpr uint32_t fullFileSize = 34996;

// The three banks in blocks of their own, and a scratch file name per test.
class GraphicsBankTest : public ::testing::Test {
protected:
    // Filled with a value other than zero, so the tests that expect blank sprites prove that the
    // loader cleared them.
    std::vector<uint8_t> bank16 = std::vector<uint8_t>(sprites16Bytes, 0xAB);
    std::vector<uint8_t> bank7 = std::vector<uint8_t>(sprites7Bytes, 0xAB);
    std::vector<uint8_t> bank4 = std::vector<uint8_t>(sprites4Bytes, 0xAB);
    std::string path;

    void SetUp() override {
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();
        // The test's own name goes into the file name, which keeps tests run side by side from
        // overwriting each other's file.
        path = (std::filesystem::temp_directory_path() /
                ("grubo_chr_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".chr"))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(path); }

    void writeFile(const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

// The sprites the loader overwrites with noise, whatever the file holds; checks for blank sprites
// have to skip them.
bool isTexture16(int sprite) { return sprite == 73 || sprite == 74 || sprite == 82 || sprite == 83 || sprite == 87 || sprite == 88; }

struct BankCase {
    const char* name;
    uint32_t fileOffset;
    int size;
    int sprite;
    int column, row;
};

TEST_F(GraphicsBankTest, FileColumnsBecomeBankRows) {
    // The 16x16 cases stay away from the noise sprites, where the marked byte would be lost.
    const BankCase cases[] = {
        {"16x16 first", sprites16FileOffset, 16, 0, 0, 1},  // the file byte at offset 10 + 1
        {"16x16 inner", sprites16FileOffset, 16, 5, 13, 2},
        {"16x16 last", sprites16FileOffset, 16, 107, 15, 14},
        {"7x7 first", sprites7FileOffset, 7, 0, 0, 1},
        {"7x7 last", sprites7FileOffset, 7, 129, 6, 3},
        {"4x4", sprites4FileOffset, 4, 27, 1, 3},
    };
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file(fullFileSize, 0);
        const uint32_t bytes = c.size * c.size;
        // The file stores a sprite column by column. For the inner case the byte lies at 10 + 5 *
        // 256 + 13 * 16 + 2 = 1500 in the file and must arrive at 5 * 256 + 2 * 16 + 13 = 1325 in
        // the bank.
        file[c.fileOffset + c.sprite * bytes + c.column * c.size + c.row] = 5;
        writeFile(file);
        loadGraphicsBank(path.c_str());
        const uint8_t* bank = c.size == 16 ? sprites16 : c.size == 7 ? sprites7 : sprites4;
        const uint8_t* sprite = bank + c.sprite * bytes;
        EXPECT_EQ(sprite[c.row * c.size + c.column], 5);
        // The mirrored place must stay empty, or the loader copied without turning. On the
        // diagonal both places are the same byte, so there is nothing to compare.
        if (c.row != c.column) {
            EXPECT_EQ(sprite[c.column * c.size + c.row], 0);
        }
    }
}

TEST_F(GraphicsBankTest, TexturesHoldOnlyTheirNoiseColours) {
    // 200 lies outside all the noise ranges, so a texture pixel left over from the file fails the
    // range check.
    writeFile(std::vector<uint8_t>(fullFileSize, 200));
    loadGraphicsBank(path.c_str());
    const struct { int sprite, low; } textures[] = {{73, 160}, {74, 160}, {87, 12}, {88, 12}, {82, 94}, {83, 94}};
    for (const auto& t : textures) {
        SCOPED_TRACE(t.sprite);
        std::vector<int> seen(4, 0);
        for (int p = 0; p < 256; ++p) {
            const int v = sprite16(t.sprite)[p];
            ASSERT_GE(v, t.low);
            ASSERT_LE(v, t.low + 3);
            ++seen[v - t.low];
        }
        for (int k = 0; k < 4; ++k) EXPECT_GT(seen[k], 0) << "noise should use all four colours";
    }
    // The sprites next to the textures keep their file bytes, so the noise did not spill over.
    EXPECT_EQ(sprite16(72)[0], 200);
    EXPECT_EQ(sprite16(75)[255], 200);
}

TEST_F(GraphicsBankTest, TextureDrawsGoPixelByPixelAcrossTheSixSprites) {
    writeFile(std::vector<uint8_t>(fullFileSize, 0));
    randomSeed = 12345;
    loadGraphicsBank(path.c_str());
    // The load has used up draws and reseeded from the clock, so the seed is set again to replay
    // the same sequence.
    randomSeed = 12345;
    const int order[] = {73, 74, 87, 88, 82, 83};
    const int low[] = {160, 160, 12, 12, 94, 94};
    // One draw for each of the six sprites, then the next pixel: pixel 1 of sprite 87 takes the
    // ninth draw. Changing the order or adding an earlier draw in the loader breaks the match.
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(sprite16(order[k])[p], low[k] + int(Random(4))) << "pixel " << p;
}

TEST_F(GraphicsBankTest, SeedsFromTheClockLast) {
    writeFile(std::vector<uint8_t>(fullFileSize, 0));
    randomSeed = 777;
    loadGraphicsBank(path.c_str());
    const platform::TimeOfDay t = platform::timeOfDay();
    // One byte for each part, hours on top: 12:34:56.78 gives 0x0C22384E.
    EXPECT_EQ(randomSeed, uint32_t(t.hours) << 24 | uint32_t(t.minutes) << 16 | uint32_t(t.seconds) << 8 | t.hundredths);
}

TEST_F(GraphicsBankTest, BytesBetweenTheBlocksHaveNoEffect) {
    std::vector<uint8_t> file(fullFileSize, 0);
    // The loops mark exactly the bytes outside the three blocks: the first 10, the 516 before the
    // 7x7 sprites and the 4 before the 4x4 ones.
    for (uint32_t i = 0; i < 10; ++i) file[i] = 99;
    for (uint32_t i = 27658; i < 28174; ++i) file[i] = 99;
    for (uint32_t i = 34544; i < 34548; ++i) file[i] = 99;
    writeFile(file);
    loadGraphicsBank(path.c_str());
    for (int s = 0; s < sprites16Count; ++s)
        if (!isTexture16(s)) {
            for (int p = 0; p < 256; ++p) ASSERT_EQ(sprite16(s)[p], 0) << "sprite " << s;
        }
    for (uint32_t i = 0; i < sprites7Bytes; ++i) ASSERT_EQ(sprites7[i], 0);
    for (uint32_t i = 0; i < sprites4Bytes; ++i) ASSERT_EQ(sprites4[i], 0);
}

TEST_F(GraphicsBankTest, MissingOrShortFileLeavesTheRestZero) {
    // A file that ends inside the 16x16 bank: sprite 0 arrives, everything after the end is blank.
    writeFile(std::vector<uint8_t>(sprites16FileOffset + 300, 9));
    loadGraphicsBank(path.c_str());
    EXPECT_EQ(sprite16(0)[0], 9);
    EXPECT_EQ(sprite16(0)[255], 9);
    // Sprite 1 got 44 bytes: columns 0 and 1 whole and rows 0..11 of column 2.
    EXPECT_EQ(sprite16(1)[0 * 16 + 2], 9);
    EXPECT_EQ(sprite16(1)[11 * 16 + 2], 9);
    EXPECT_EQ(sprite16(1)[12 * 16 + 2], 0);
    EXPECT_EQ(sprite16(1)[0 * 16 + 3], 0);
    EXPECT_EQ(sprite16(107)[0], 0);
    EXPECT_EQ(sprites7[0], 0);
    EXPECT_EQ(sprites4[sprites4Bytes - 1], 0);

    // The banks still hold the 9s of the first load, so this shows that a missing file blanks them
    // and doesn't leave the old sprites.
    std::filesystem::remove(path);
    loadGraphicsBank(path.c_str());
    EXPECT_EQ(sprite16(0)[0], 0);
    EXPECT_EQ(sprites7[100], 0);
    // The noise does not depend on the file, so the textures are drawn even without one.
    EXPECT_GE(sprite16(73)[0], 160);
}

}  // namespace
