// The graphics bank the build draws: its file layout, that the builder is reproducible, and that
// the pictures obey what the game's rules read from them (stamp codes of holes, the worm's colours
// and window, colours that survive stamping, fade colours of muzzle flashes, and so on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/sprite_bank.h"
#include "common/stamps.h"
#include "game/weapons/tables.h"
#include "game/worms/worm.h"
#include "tests/common/arena_fixture.h"

namespace {

// The bank is read from the build tree, so it must have been built before these tests run.
const std::string bankPath = std::string(GRUBO_BINARY_DIR) + "/data/grubo.chr";

std::vector<uint8_t> readAll(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. If the file cannot be opened the result is
    // an empty vector, which the size check in the layout test then reports.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(GraphicsBankFile, HasTheThreeBlocksAndZeroGaps) {
    const std::vector<uint8_t> file = readAll(bankPath);
    // This stops the test on a wrong size, because the gap loop below indexes up to byte 34547.
    ASSERT_EQ(file.size(), 34996u);
    // Both ends are inclusive. Between the gaps lie 27648 = 108 x 256 bytes, then 6370 = 130 x 49,
    // and after the last gap 448 = 28 x 16, so each block is a whole number of sprites of one
    // size.
    const struct { size_t first, last; } gaps[] = {{0, 9}, {27658, 28173}, {34544, 34547}};
    for (const auto& g : gaps)
        for (size_t i = g.first; i <= g.last; ++i) EXPECT_EQ(file[i], 0) << "byte " << i;
}

TEST(GraphicsBankFile, TheBuilderDrawsTheSameBytesAgain) {
    std::vector<std::string> art;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GRUBO_SOURCE_DIR) + "/assets/gfx/art"))
        if (e.path().extension() == ".txt") art.push_back(e.path().string());
    // A directory iterator gives its entries in no fixed order. Sorting makes the builder's
    // argument list the same on each run.
    std::sort(art.begin(), art.end());
    const std::string again = (std::filesystem::temp_directory_path() / "grubo_chr_again.chr").string();
    // The builder takes the output path first and the art files after it.
    std::string command = std::string(GRUBO_BINARY_DIR) + "/assets/gfx/gfx_build_chr " + again;
    for (const auto& a : art) command += " " + a;
    // A non-zero result ends the test here, so a failed build is not reported as a difference in
    // the bytes.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(readAll(again) == readAll(bankPath));
    std::filesystem::remove(again);
}

// Loads the built bank into memory that the fixture owns, on top of the guarded arena, so the
// pictures can be both inspected and stamped.
class BankArt : public ArenaFixture {
protected:
    std::vector<uint8_t> bank16 = std::vector<uint8_t>(sprites16Bytes);
    std::vector<uint8_t> bank7 = std::vector<uint8_t>(sprites7Bytes);
    std::vector<uint8_t> bank4 = std::vector<uint8_t>(sprites4Bytes);

    // The base fixture goes first because it installs the arena and builds the material sets. The
    // sprite pointers must be set before the load, which is given nothing but the path.
    void SetUp() override {
        ArenaFixture::SetUp();
        sprites16 = bank16.data();
        sprites7 = bank7.data();
        sprites4 = bank4.data();
        loadGraphicsBank(bankPath.c_str());
    }

    // Counts inked pixels; a zero byte is transparent.
    static int count(const uint8_t* p, int bytes) {
        return static_cast<int>(std::count_if(p, p + bytes, [](uint8_t v) { return v != 0; }));
    }
    // Transparent pixels pass whatever the predicate says, so an empty sprite passes too. That a
    // sprite holds ink has to be checked separately, with count or any_of.
    template <class Pred>
    static bool all(const uint8_t* p, int bytes, Pred ok) {
        return std::all_of(p, p + bytes, [&](uint8_t v) { return v == 0 || ok(v); });
    }
};

// Every sprite a table or the frame routine names must hold a picture.
TEST_F(BankArt, EverySpriteTheProgramsUseIsDrawn) {
    std::vector<int> used16, used7;
    // Both ends are included, so callers pass the offset of the last frame and not a number of
    // frames.
    auto range = [](std::vector<int>& v, int first, int last) {
        for (int i = first; i <= last; ++i) v.push_back(i);
    };
    for (int w = 1; w <= weaponCount; ++w) {
        const WeaponType& t = weaponTable[w];
        // A negative sprite number marks a weapon without a picture.
        if (t.sprite < 0) continue;
        // This is the offset of the last frame: a steerable weapon with first sprite s needs s to
        // s + 15, which is sixteen pictures.
        const int frames = t.behaviour == behaviourSteerable ? 15
                           : (t.behaviour == behaviourAimedSprite || t.behaviour == behaviourSelfPropelled) ? 12
                           : t.animFrames;
        range(used7, t.sprite, t.sprite + frames);
    }
    for (int k = 1; k <= fragmentKindCount; ++k)
        if (fragmentTable[k].sprite > 0) range(used7, fragmentTable[k].sprite, fragmentTable[k].sprite + fragmentTable[k].animFrames);
    for (int k = 1; k <= explosionKindCount; ++k)
        range(used16, explosionTable[k].firstSprite, explosionTable[k].firstSprite + explosionTable[k].lastFrame);
    for (int k = 1; k <= holeKindCount; ++k) used16.push_back(holeTable[k].shape);
    for (int k = 1; k <= bonusKindCount; ++k) used7.push_back(bonusTable[k].sprite);
    range(used16, 3, 36);  // small rocks, muzzle flashes, worm frames
    range(used16, 56, 72);  // stamps, big rocks, patches
    for (int n : {75, 80, 81, 84, 85, 86, 89, 90, 96, 97, 98}) used16.push_back(n);
    range(used7, 43, 44);
    range(used7, 103, 104);
    for (int n : used16) EXPECT_GT(count(sprite16(n), 256), 0) << "16 x 16 sprite " << n;
    for (int n : used7) EXPECT_GT(count(sprite7(n), 49), 0) << "7 x 7 sprite " << n;
    for (int n = 0; n < 26; ++n) EXPECT_GT(count(sprite4(n), 16), 0) << "letter " << char('A' + n);
}

// Holes dug into plain dirt: round, centred on the stamp's centre, and walled by the rim colour
// so that no dug pixel touches undug dirt.
struct HoleCase {
    int kind;
    double tolerance;  // how far the edge may stray from a circle of the same area
};

TEST_F(BankArt, DugHolesAreRoundAndRimmed) {
    // Kinds 5 and 7 are missing because they add terrain; the next test covers them.
    const HoleCase cases[] = {{1, 1.3}, {2, 1.3}, {3, 1.3}, {4, 1.9}, {6, 1.3}, {8, 1.6}, {9, 1.9}};
    // One extra element lets the hole kind serve directly as the index.
    std::vector<int> areas(holeKindCount + 1, 0);
    for (const HoleCase& h : cases) {
        SCOPED_TRACE("hole kind " + std::to_string(h.kind));
        ASSERT_EQ(holeTable[h.kind].mode & holeDigMode, holeDigMode);
        // Colour 14 is dirt. Refilling for each case removes the hole left by the one before.
        fill(14);
        const int cx = 200, cy = 150;
        // The stamp's centre is its column 7, row 7, hence the - 7. Its 16 pixels then span -7 to
        // 8 around the centre, inside the -9 to 9 that the loops scan.
        stampHole(cx - 7, cy - 7, sprite16(holeTable[h.kind].shape), sprite16(73), stampDig);
        int area = 0;
        for (int y = cy - 9; y <= cy + 9; ++y)
            for (int x = cx - 9; x <= cx + 9; ++x) area += litBackgroundSet.contains(arenaPixel(x, y));
        ASSERT_GT(area, 0);
        areas[h.kind] = area;
        EXPECT_TRUE(litBackgroundSet.contains(arenaPixel(cx, cy)));
        // The radius of a circle with the same area. With 113 dug pixels it is about 6.0; at a
        // tolerance of 1.3 no dug pixel may lie beyond 7.3, and each pixel within 4.7 must be dug.
        const double radius = std::sqrt(area / 3.14159265);
        for (int y = cy - 9; y <= cy + 9; ++y)
            for (int x = cx - 9; x <= cx + 9; ++x) {
                const double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
                const bool dug = litBackgroundSet.contains(arenaPixel(x, y));
                if (dug) { EXPECT_LE(d, radius + h.tolerance) << x - cx << "," << y - cy; }
                if (d <= radius - h.tolerance) { EXPECT_TRUE(dug) << x - cx << "," << y - cy; }
                if (!dug) continue;
                // Diagonal neighbours count as well, so the rim must be closed at its corners too.
                // Colour 1 is the rim.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const uint8_t n = arenaPixel(x + dx, y + dy);
                        EXPECT_TRUE(litBackgroundSet.contains(n) || n == 1) << "open to dirt at " << x - cx << "," << y - cy;
                    }
            }
    }
    // Big blast, digging worm, medium, small, tiny.
    EXPECT_GT(areas[1], areas[8]);
    // Kinds 4 and 9 are measured above but have no place in this order.
    EXPECT_GT(areas[8], areas[2]);
    EXPECT_GT(areas[2], areas[3]);
    EXPECT_GT(areas[3], areas[6]);
}

TEST_F(BankArt, AddedHeapsAreDiggableTerrainAroundTheCentre) {
    for (int kind : {5, 7}) {
        SCOPED_TRACE("hole kind " + std::to_string(kind));
        ASSERT_EQ(holeTable[kind].mode & holeDigMode, 0);
        // Colour 161 is background, so a pixel that is no longer 161 was put there by the stamp.
        fill(161);
        const int cx = 200, cy = 150;
        stampHole(cx - 7, cy - 7, sprite16(holeTable[kind].shape), sprite16(holeTable[kind].texture), stampAdd);
        int added = 0;
        for (int y = cy - 9; y <= cy + 9; ++y)
            for (int x = cx - 9; x <= cx + 9; ++x) {
                const uint8_t p = arenaPixel(x, y);
                if (p == 161) continue;
                ++added;
                EXPECT_TRUE(diggableSet.contains(p)) << int(p);
                // The stamp reaches 7 pixels to the left and up but 8 to the right and down, so 8
                // is the bound on both sides.
                EXPECT_LE(std::abs(x - cx), 8);
                EXPECT_LE(std::abs(y - cy), 8);
            }
        EXPECT_GT(added, 40);
        EXPECT_TRUE(diggableSet.contains(arenaPixel(cx, cy)));
    }
}

TEST_F(BankArt, WormFramesAreInTheWormWindowAndSolidToTheHitTest) {
    // These 21 frames are three poses of seven aim frames, starting at 16, 23 and 30.
    for (int n = 16; n <= 36; ++n) {
        SCOPED_TRACE("worm frame " + std::to_string(n));
        const uint8_t* s = sprite16(n);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const uint8_t v = s[r * 16 + c];
                if (!v) continue;
                // Drawing shows just columns 2 to 11 and rows 0 to 8 of a worm sprite, so ink
                // outside them would be lost.
                EXPECT_TRUE(r <= 8 && c >= 2 && c <= 11) << "outside the window at " << c << "," << r;
                EXPECT_TRUE(wormSolidSet.contains(v)) << int(v) << " at " << c << "," << r;
            }
        // Facing left mirrors the sprite by column 14 - c. Column 7 maps to itself, so the same
        // three points must hit in both directions.
        for (uint8_t facing : {0, 1}) {
            Worm& w = worms[0];
            w = Worm{};
            w.alive = 1;
            w.facing = facing;
            w.spriteFrame = static_cast<uint8_t>(n);
            // Positions are fixed point with 16 fraction bits.
            w.x = 100 << 16;
            w.y = 80 << 16;
            // The worm's own point, its head end and its feet on the ground row above y + 4.
            EXPECT_TRUE(wormHitTest(0, 0, 100, 80));
            // Three pixels above the worm's point, and on the next line three below it.
            EXPECT_TRUE(wormHitTest(0, 0, 100, 77));
            EXPECT_TRUE(wormHitTest(0, 0, 100, 83));
        }
    }
}

// The gun is the grey part farthest from the worm's point; it turns from down to up.
TEST_F(BankArt, TheGunTurnsFromDownToUpThroughTheAimFrames) {
    for (int pose : {16, 23, 30}) {
        // Lower than any angle, so the first frame of each pose passes the rising check.
        double previous = -1000;
        for (int f = 0; f < 7; ++f) {
            const uint8_t* s = sprite16(pose + f);
            // Starting below zero lets even a grey pixel right on the worm's point be recorded.
            double bestDistance = -1, angle = 0;
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    if (s[r * 16 + c] >= 36 && s[r * 16 + c] <= 38) {
                        // Rows grow downwards, so 5 - r makes up positive. The squared distance is
                        // enough for comparing.
                        const double dx = c - 7, dy = 5 - r, d = dx * dx + dy * dy;
                        // A farthest grey pixel at column 11, row 8 gives dx = 4, dy = -3 and an
                        // angle of about -37 degrees, low enough for frame 0. On a tie the first
                        // pixel found stays.
                        if (d > bestDistance) bestDistance = d, angle = std::atan2(dy, dx) * 180 / 3.14159265;
                    }
            SCOPED_TRACE("frame " + std::to_string(pose + f));
            EXPECT_GT(angle, previous);
            previous = angle;
            if (f == 0) { EXPECT_LT(angle, -30); }
            if (f == 2) { EXPECT_LT(std::abs(angle), 20); }
            if (f == 6) { EXPECT_GT(angle, 65); }
        }
    }
}

TEST_F(BankArt, MuzzleFlashesUseTheFadingColoursInTheirWindow) {
    for (int n = 9; n <= 15; ++n) {
        SCOPED_TRACE("flash " + std::to_string(n));
        const uint8_t* s = sprite16(n);
        EXPECT_TRUE(all(s, 256, [](uint8_t v) { return v >= 113 && v <= 119; }));
        // The faintest fade step still shows the core.
        EXPECT_TRUE(std::any_of(s, s + 256, [](uint8_t v) { return v >= 117; }));
        // The flash window spans columns 2 to 13; ink in these outer columns would not be shown.
        for (int r = 0; r < 16; ++r)
            for (int c : {0, 1, 14, 15}) EXPECT_EQ(s[r * 16 + c], 0);
    }
}

// Remains and shell casings stick where they land: over dirt they stay dirt, over rock they
// become rock, so they never leave a colour of no material behind.
TEST_F(BankArt, StuckPiecesKeepAMaterialOverDirtAndRock) {
    for (int n : {45, 46, 47, 48, 55, 56, 57, 58, 59, 60, 61, 62}) {
        SCOPED_TRACE("7 x 7 sprite " + std::to_string(n));
        // Each ground colour is paired with the set that all 49 pixels must belong to afterwards,
        // including those under transparent parts, which keep the ground.
        for (const auto& [ground, material] : {std::pair{uint8_t(14), &dirtSet}, std::pair{uint8_t(25), &rockSet}}) {
            fill(ground);
            stampSprite7(100, 100, sprite7(n));
            for (int y = 100; y < 107; ++y)
                for (int x = 100; x < 107; ++x) EXPECT_TRUE(material->contains(arenaPixel(x, y))) << int(arenaPixel(x, y));
        }
    }
    // Sprites 55 to 58 lie one after another in the bank, so one run of 4 x 49 bytes covers them.
    // Colours 82 to 84 and 88 to 90 are dirt groups with rock twins three higher.
    EXPECT_TRUE(all(sprite7(55), 49 * 4, [](uint8_t v) { return (v >= 88 && v <= 90) || (v >= 82 && v <= 84); }));
    EXPECT_TRUE(all(sprite7(59), 49 * 4, [](uint8_t v) { return (v >= 120 && v <= 122) || (v >= 82 && v <= 84); }));
}

TEST_F(BankArt, RocksAreRockAndBigRocksAreOnePiece) {
    for (int n = 3; n <= 8; ++n) EXPECT_TRUE(all(sprite16(n), 256, [](uint8_t v) { return rockSet.contains(v); })) << n;
    // The quarters are listed top left, top right, bottom left, bottom right.
    const int rocks[3][4] = {{98, 60, 61, 62}, {63, 75, 85, 86}, {89, 90, 97, 96}};
    for (const auto& q : rocks) {
        std::vector<uint8_t> whole(32 * 32);
        // Bit 0 of k picks the right half and bit 1 the lower half. For k = 3, pixel (5, 2) of the
        // quarter goes to (2 + 16) * 32 + 5 + 16 = 597.
        for (int k = 0; k < 4; ++k)
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) whole[(r + (k >> 1) * 16) * 32 + c + (k & 1) * 16] = sprite16(q[k])[r * 16 + c];
        EXPECT_TRUE(all(whole.data(), 1024, [](uint8_t v) { return rockSet.contains(v); }));
        // Flood from the first pixel: all of the rock is reached, across the quarters' seams.
        std::vector<int> todo;
        std::vector<bool> seen(1024, false);
        const int start = static_cast<int>(std::find_if(whole.begin(), whole.end(), [](uint8_t v) { return v; }) - whole.begin());
        todo.push_back(start);
        // A pixel is marked when it is pushed, not when it is popped, so it enters the list once
        // and reached counts it once.
        seen[start] = true;
        int reached = 0;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            ++reached;
            const int c = i % 32, r = i / 32;
            // Only the four direct neighbours are followed, so parts that touch just at a corner
            // count as separate.
            const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
            for (const auto& n : next)
                if (n[0] >= 0 && n[0] < 32 && n[1] >= 0 && n[1] < 32 && whole[n[1] * 32 + n[0]] && !seen[n[1] * 32 + n[0]])
                    seen[n[1] * 32 + n[0]] = true, todo.push_back(n[1] * 32 + n[0]);
        }
        // A smaller number than the ink count means some of the rock is cut off from the rest.
        EXPECT_EQ(reached, count(whole.data(), 1024)) << "rock " << q[0];
        EXPECT_GT(reached, 500);
    }
}

TEST_F(BankArt, DecorationsDigAwayAndPatchesBlend) {
    for (int n = 56; n <= 59; ++n) EXPECT_TRUE(all(sprite16(n), 256, [](uint8_t v) { return diggableSet.contains(v); })) << n;
    for (int n = 69; n <= 72; ++n) EXPECT_TRUE(all(sprite16(n), 256, [](uint8_t v) { return v >= 176 && v <= 180; })) << n;
}

TEST_F(BankArt, FlagsAndBasesAreInTheirPlayersRamp) {
    const struct { const uint8_t* first; const uint8_t* second; int bytes; } pairs[] = {
        {sprite16(80), sprite16(81), 256}, {sprite7(103), sprite7(104), 49}};
    for (const auto& p : pairs) {
        EXPECT_TRUE(all(p.first, p.bytes, [](uint8_t v) { return v >= 30 && v <= 38; }));
        // The second player's picture is the first one moved up by 9, as 30 to 39 and 38 to 47,
        // with transparent pixels left at 0.
        for (int i = 0; i < p.bytes; ++i) EXPECT_EQ(p.second[i], p.first[i] ? p.first[i] + 9 : 0);
        EXPECT_TRUE(std::any_of(p.first, p.first + p.bytes, [](uint8_t v) { return v >= 30 && v <= 34; }));
    }
}

TEST_F(BankArt, ExplosionKindsThatStartLaterAreSmaller) {
    std::vector<int> starts;
    for (int k = 1; k <= explosionKindCount; ++k) {
        const ExplosionType& e = explosionTable[k];
        if (e.firstSprite >= 40 && e.firstSprite <= 55) {
            // Explosions starting in this run all end on sprite 55; one that starts at 47 needs a
            // lastFrame of 8.
            EXPECT_EQ(e.firstSprite + e.lastFrame, 55) << "kind " << k;
            starts.push_back(e.firstSprite);
        }
    }
    std::sort(starts.begin(), starts.end());
    // Several kinds may share a first sprite. unique removes only adjacent repeats, so the sort
    // has to come first.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    ASSERT_EQ(starts.size(), 8u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_LT(count(sprite16(starts[i]), 256), count(sprite16(starts[i - 1]), 256)) << "sprite " << starts[i];
    // The first frame burns white-hot; the last is smoke, not fire.
    EXPECT_TRUE(std::any_of(sprite16(40), sprite16(40) + 256, [](uint8_t v) { return v >= 117 && v <= 119; }));
    EXPECT_TRUE(all(sprite16(55), 256, [](uint8_t v) { return v >= 64 && v <= 69; }));
}

TEST_F(BankArt, MarkersAndHookUseOnlyTheirTopThreeRows) {
    // Offset 21 skips three rows of 7; the remaining 28 bytes are rows 3 to 6. The hook below
    // skips 48 = 3 x 16 likewise.
    for (int n : {43, 44}) EXPECT_EQ(count(sprite7(n) + 21, 28), 0) << n;
    EXPECT_EQ(count(sprite16(84) + 48, 256 - 48), 0);
    EXPECT_NE(sprite16(84)[1 * 16 + 1], 0) << "the hook's point";
}

TEST_F(BankArt, SmallLettersAreDistinctAndLeaveAGap) {
    for (int a = 0; a < 26; ++a) {
        // The empty fourth column separates letters that are drawn four pixels apart.
        for (int r = 0; r < 4; ++r) EXPECT_EQ(sprite4(a)[r * 4 + 3], 0) << char('A' + a);
        for (int b = a + 1; b < 26; ++b)
            EXPECT_FALSE(std::equal(sprite4(a), sprite4(a) + 16, sprite4(b))) << char('A' + a) << " and " << char('A' + b);
    }
}

}  // namespace
