// Arena files as the editor reads and writes them: the raw form, the compact seeded form and the
// ways a broken compact file is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/random.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace editor;

struct Stone {
    int16_t x, y;
    uint8_t stone;
};

// Low byte first: 0x1234 is stored as 34 12.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}

// A compact file; the counts written may differ from the lists that follow.
std::string compactFile(uint32_t seed, const std::vector<HolePoint>& holes, const std::vector<Stone>& stones,
                        int holeCount = -1, int stoneCount = -1) {
    // The explicit length copies the whole signature array, where a plain C string would stop at
    // the first zero byte.
    std::string s(compactSignature, sizeof compactSignature);
    // The seed also goes low byte first, so 0x1234567 becomes 67 45 23 01.
    for (int i = 0; i < 4; ++i) s += char((seed >> (8 * i)) & 0xFF);
    // A negative count means the true size of the list. Passing another number makes the header
    // disagree with the data, as the refusal test does with 4 for three hole points.
    put16(s, uint16_t(holeCount < 0 ? holes.size() : holeCount));
    put16(s, uint16_t(stoneCount < 0 ? stones.size() : stoneCount));
    // Four bytes a point. A negative coordinate survives as its 16-bit pattern: -8 becomes 65528,
    // stored as F8 FF.
    for (const HolePoint& h : holes) {
        put16(s, uint16_t(h.x));
        put16(s, uint16_t(h.y));
    }
    // Five bytes a stone: two coordinates and the stone number.
    for (const Stone& st : stones) {
        put16(s, uint16_t(st.x));
        put16(s, uint16_t(st.y));
        s += char(st.stone);
    }
    return s;
}

class LevelFiles : public EditorFixture {
protected:
    // The process id keeps test processes running side by side apart, and clearing the directory
    // first drops what an earlier run with the same id may have left.
    void SetUp() override {
        EditorFixture::SetUp();
        dir = fs::temp_directory_path() / ("editor_levels_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        EditorFixture::TearDown();
    }
    // The arena name that stands for dir/NAME.lev.
    std::string name(const std::string& n) const { return (dir / n).string(); }
    void write(const std::string& n, const std::string& bytes) const {
        std::ofstream(dir / (n + ".lev"), std::ios::binary) << bytes;
    }
    std::string read(const std::string& n) const {
        std::ifstream in(dir / (n + ".lev"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    const std::vector<HolePoint> someHoles{{192, 192}, {200, 196}, {-8, 340}};
    const std::vector<Stone> someStones{{100, 100, 0}, {300, 60, 7}, {500, 345, 5}};
};

TEST_F(LevelFiles, ACompactFileIsRebuiltTheSameWayEveryTime) {
    write("SEEDED", compactFile(0x1234567, someHoles, someStones));
    ASSERT_EQ(loadLevel(name("SEEDED")), LoadResult::compact);
    const std::vector<uint8_t> first = snapshot();

    // Whatever lay there before and wherever the generator stood, the same arena comes back.
    fill(99);
    // The file's seed alone may decide the background, so the generator is moved to an unrelated
    // state before the second load.
    randomSeed = 42;
    ASSERT_EQ(loadLevel(name("SEEDED")), LoadResult::compact);
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(seedRecord.seed, 0x1234567u);
    EXPECT_EQ(seedRecord.holeCount, 3);
    EXPECT_EQ(seedRecord.stoneCount, 3);

    // The edits lie on a background grown from the seed.
    EXPECT_EQ(arenaPixel(105, 105), spriteColour(3));  // stone 0 at (100, 100)
    // The two samples fall in opposite quarters, so the rock's four sprites meet to the right of
    // and below the stored point, not on it.
    EXPECT_EQ(arenaPixel(300, 60), spriteColour(63));  // big rock 1 around (300, 60): its top-left part
    EXPECT_EQ(arenaPixel(310, 70), spriteColour(86));  // and its bottom-right part
    // With its top-left at (500, 345) only four columns and five rows of the stone fit, and this
    // is the last pixel of the arena.
    EXPECT_EQ(arenaPixel(503, 349), spriteColour(8));  // stone 5, cut at the corner
    // The first hole point is the shape's top-left corner, so its core at 6..9 covers 198..201
    // both ways and takes in (200, 200). Either colour will do, as the fixture gives the two hole
    // texture sprites 160 and 161.
    const uint8_t dug = arenaPixel(200, 200);
    EXPECT_TRUE(dug == 160 || dug == 161);
    // Growing the bare background again overwrites the edits, so it comes after the other checks.
    // (250, 250) lies clear of the holes and stones and must match the loaded arena.
    growBackground(0x1234567);
    EXPECT_EQ(arenaPixel(250, 250), first[250 * arenaWidth + 250]);
}

TEST_F(LevelFiles, ACompactFileThatDoesNotFitTheListsOrEndsEarlyIsRefusedAndChangesNothing) {
    const std::vector<HolePoint> fullHoles(maxHolePoints, HolePoint{10, 10});
    const std::vector<Stone> fullStones(maxStones, Stone{10, 10, 1});
    // 20 bytes of header, 3 * 4 of hole points and 3 * 5 of stones make 47 bytes.
    const std::string complete = compactFile(5, someHoles, someStones);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one rule. Claiming four hole points asks for 51 bytes where 47 exist; the
    // cut at 20 + 4 * 2 + 3 = 31 leaves the third point a byte short; the last stone number in use
    // is 8, so 9 is refused.
    const Case cases[] = {
        {"too many hole points", compactFile(5, std::vector<HolePoint>(maxHolePoints + 1), {})},
        {"too many stones", compactFile(5, {}, std::vector<Stone>(maxStones + 1))},
        {"one hole point more than the file holds", compactFile(5, someHoles, someStones, 4)},
        {"ends in the hole points", complete.substr(0, 20 + 4 * 2 + 3)},
        {"ends in the stones", complete.substr(0, complete.size() - 1)},
        {"a stone beyond the table", compactFile(5, someHoles, {{50, 50, 9}})},
    };
    for (const Case& c : cases) {
        fill(dirt);
        // One odd pixel on plain dirt, and record values that differ from the file's, show up a
        // loader that draws or stores before it has checked the whole file.
        setArenaPixel(7, 7, 123);
        seedRecord.seed = 77;
        seedRecord.holeCount = 1;
        seedRecord.stoneCount = 2;
        write("BROKEN", c.bytes);
        EXPECT_EQ(loadLevel(name("BROKEN")), LoadResult::refused) << c.what;
        EXPECT_EQ(countColour(dirt), arenaWidth * arenaHeight - 1) << c.what;
        EXPECT_EQ(arenaPixel(7, 7), 123) << c.what;
        EXPECT_EQ(seedRecord.seed, 77u) << c.what;
        EXPECT_EQ(seedRecord.holeCount, 1) << c.what;
        EXPECT_EQ(seedRecord.stoneCount, 2) << c.what;
    }

    // Lists filled to the last place are fine.
    write("FULL", compactFile(5, fullHoles, fullStones));
    // The limits themselves are accepted; only one entry more is refused.
    EXPECT_EQ(loadLevel(name("FULL")), LoadResult::compact);
    EXPECT_EQ(seedRecord.holeCount, maxHolePoints);
    EXPECT_EQ(seedRecord.stoneCount, maxStones);
}

TEST_F(LevelFiles, ARawFileReplacesTheRowsItHoldsAndAShortOneLeavesTheRest) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string signatureOnly(compactSignature, sizeof compactSignature);
    signatureOnly += "1234567";  // 19 bytes: too short to be compact
    // The second file is 1000 bytes for 504 columns, so it ends inside the second row and the last
    // eight pixels there stay dirt. The third lacks one byte of the 20-byte header, so its
    // signature and digits are taken as pixels.
    const Case cases[] = {
        {"whole", std::string(rawLevelBytes, char(30))},
        {"two rows less eight bytes", std::string(2 * arenaWidth - 8, char(30))},
        {"a compact signature without its counts", signatureOnly},
    };
    for (const Case& c : cases) {
        fill(dirt);
        write("RAW", c.bytes);
        ASSERT_EQ(loadLevel(name("RAW")), LoadResult::raw) << c.what;
        const std::vector<uint8_t> now = snapshot();
        for (size_t i = 0; i < now.size(); ++i) {
            // File bytes and snapshot bytes run in the same row order, so one index serves both.
            const uint8_t expected = i < c.bytes.size() ? uint8_t(c.bytes[i]) : dirt;
            ASSERT_EQ(now[i], expected) << c.what << " at byte " << i;
        }
    }
}

TEST_F(LevelFiles, AMissingFileChangesNothing) {
    setArenaPixel(3, 3, 40);
    EXPECT_EQ(loadLevel(name("NOWHERE")), LoadResult::missing);
    EXPECT_EQ(arenaPixel(3, 3), 40);
    EXPECT_EQ(countColour(dirt), arenaWidth * arenaHeight - 1);
}

TEST_F(LevelFiles, SavingWritesTheRawFormRowByRowAndLoadsBackUnchanged) {
    // Neighbouring pixels differ, and row 0 alone holds all 256 byte values, so a save or load
    // that translated line ends or stopped at a zero would be noticed.
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, static_cast<uint8_t>(x ^ y));
    const std::vector<uint8_t> drawn = snapshot();
    std::string why;
    ASSERT_TRUE(saveLevel(name("CAVE"), why)) << why;
    const std::string bytes = read("CAVE");
    ASSERT_EQ(bytes.size(), size_t(rawLevelBytes));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), drawn);

    // Wiping the arena first makes sure that the match below comes from the file.
    fill(dirt);
    ASSERT_EQ(loadLevel(name("CAVE")), LoadResult::raw);
    EXPECT_EQ(snapshot(), drawn);
}

TEST_F(LevelFiles, ASaveThatCannotCreateItsFileFailsAndWritesNothing) {
    fs::create_directories(dir / "TAKEN.lev");
    // Three ways to fail: the parent directory does not exist, a directory already has the file's
    // name, and the name is empty. Each must also give a reason in why.
    for (const std::string& where : {name("GONE/CAVE"), name("TAKEN"), std::string()}) {
        std::string why;
        EXPECT_FALSE(saveLevel(where, why)) << where;
        EXPECT_FALSE(why.empty()) << where;
    }
    // A failed save neither creates the missing parent nor removes the directory in its way.
    EXPECT_FALSE(fs::exists(dir / "GONE"));
    EXPECT_TRUE(fs::is_directory(dir / "TAKEN.lev"));
}

}  // namespace
