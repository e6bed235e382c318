// A session with the editor as a new user has it: start with a new name, dig a trail, put single
// stones and big rocks, scroll to every edge, save as CAVE, clear, load CAVE back and quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sprite_bank.h"
#include "editor/editor.h"
#include "tests/e2e/editor_session.h"

namespace {

using e2e::EditorScript;
using e2e::Picture;
using e2e::readFile;
using e2e::readPicture;
using e2e::Scratch;

constexpr int W = 504;

struct Stone {
    int driverX, y;       // where it was put (the window at the arena's top-left corner)
    std::vector<int> sprites;  // one sprite, or a big rock's four
};

// The window at (0, 0) shows arena column sx - 20 at screen column sx.
int arenaX(int driverX) { return driverX / 2 - 20; }

TEST(EditorSession, ANewArenaIsEditedSavedClearedAndLoadedBack) {
    Scratch s("editor-session");
    EditorScript k;
    k.wait(3).shot("fresh.png");
    // The save prompt offers the name the editor was started with.
    k.alt(31).tap(e2e::keyEnter);

    // A trail of holes, dug with the left button held while moving.
    std::vector<std::pair<int, int>> trail;
    for (int i = 0; i <= 26; ++i) {
        const int x = 200 + 10 * i, y = 60 + 2 * i;
        k.mouse(x, y, 1);
        trail.push_back({arenaX(x), y});
    }
    k.mouse(470, 112, 0);

    // The stone tool, then stones 0 and 3 and the big rocks 6 and 7, changed with the right button.
    k.click(10, 30);
    const std::vector<Stone> stones = {
        {100, 150, {3}}, {200, 170, {6}}, {400, 160, {98, 60, 61, 62}}, {560, 60, {63, 75, 85, 86}}};
    k.click(100, 150);
    for (int i = 0; i < 3; ++i) k.click(200, 170, 2);
    k.click(200, 170);
    for (int i = 0; i < 3; ++i) k.click(400, 160, 2);
    k.click(400, 160);
    k.click(560, 60, 2);
    k.click(560, 60);
    k.shot("edited.png");

    // Every edge in turn, long enough for the window to reach its limit.
    struct Edge {
        const char* shot;
        int driverX, y, cameraX, cameraY;
    };
    const Edge edges[] = {{"right.png", 639, 100, 203, 0},
                          {"bottom.png", 320, 199, 203, 149},
                          {"left.png", 0, 100, 0, 149},
                          {"top.png", 320, 0, 0, 0}};
    for (const Edge& e : edges) k.mouse(e.driverX, e.y, 0).wait(60).shot(e.shot);

    k.alt(31);
    for (int i = 0; i < 7; ++i) k.tap(e2e::keyBackspace);
    k.type("cave").tap(e2e::keyEnter);
    k.alt(46).shot("cleared.png");
    k.alt(38).shot("list.png").tap(e2e::keyEnter).shot("loaded.png");
    k.tap(e2e::keyEsc);

    const auto r = s.run("grubolev", k.text(), {"newcave"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Initializing...\n"), 0u);
    EXPECT_EQ(r.out.substr(r.out.size() - 25), "Grubo Level Editor v0.22\n");

    const std::string fresh = readFile(s / "newcave.lev");
    const std::string cave = readFile(s / "CAVE.lev");
    ASSERT_EQ(fresh.size(), 176400u);
    ASSERT_EQ(cave.size(), 176400u);
    auto at = [](const std::string& a, int x, int y) { return uint8_t(a[size_t(y) * W + x]); };

    // Outside the trail's box the saved arena is the fresh one with exactly the stones on it.
    std::vector<uint8_t> sprites(sprites16Bytes);
    sprites16 = sprites.data();
    editor::loadEditorSprites((s / "grubo.chr").c_str());
    std::string expected = fresh;
    for (const Stone& st : stones) {
        const int cx = arenaX(st.driverX), cy = st.y;
        const int corners[4][2] = {{-16, -16}, {0, -16}, {-16, 0}, {0, 0}};
        for (size_t part = 0; part < st.sprites.size(); ++part) {
            const int x0 = st.sprites.size() == 1 ? cx - 8 : cx + corners[part][0];
            const int y0 = st.sprites.size() == 1 ? cy - 8 : cy + corners[part][1];
            for (int p = 0; p < 256; ++p)
                if (const uint8_t c = sprite16(st.sprites[part])[p]) expected[size_t(y0 + p / 16) * W + x0 + p % 16] = char(c);
        }
    }
    int inBox = 0, dirtUnderTrail = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < W; ++x) {
            if (x >= 70 && x <= 220 && y >= 50 && y <= 130) {
                ++inBox;
                continue;
            }
            ASSERT_EQ(at(cave, x, y), uint8_t(expected[size_t(y) * W + x])) << x << "," << y;
        }
    EXPECT_GT(inBox, 0);
    // Along the trail, dirt has become the dug background.
    for (const auto& [x, y] : trail) {
        const uint8_t before = at(fresh, x, y);
        if (before < 12 || before > 18) continue;
        ++dirtUnderTrail;
        EXPECT_GE(at(cave, x, y), 160) << x << "," << y;
        EXPECT_LE(at(cave, x, y), 163) << x << "," << y;
    }
    EXPECT_GE(dirtUnderTrail, 20);

    // At each edge the window shows the saved arena from the window's limit there.
    for (const Edge& e : edges) {
        Picture p;
        ASSERT_TRUE(readPicture(s / e.shot, p)) << e.shot;
        const int px = e.driverX / 2, py = e.y;
        for (int sy = 0; sy < 193; ++sy)
            for (int sx = 20; sx < 320; ++sx) {
                if (std::abs(sx - px) < 34 && std::abs(sy - py) < 34) continue;  // the cursor
                ASSERT_EQ(p.at(sx, sy), at(cave, e.cameraX + sx - 20, e.cameraY + sy)) << e.shot << " " << sx << "," << sy;
            }
    }

    // Loading CAVE back shows what was there before the clear; the cleared arena was another.
    EXPECT_EQ(readFile(s / "loaded.png"), readFile(s / "top.png"));
    EXPECT_NE(readFile(s / "cleared.png"), readFile(s / "top.png"));
}

}  // namespace
