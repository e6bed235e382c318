// An arena made in the editor and played in the game: the game loads CAVE.lev with /Lcave and
// its round shows the edited arena, shaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/arena.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"
#include "tests/e2e/editor_session.h"

namespace {

using e2e::EditorScript;
using e2e::Picture;
using e2e::readFile;
using e2e::Scratch;

constexpr int W = 504, H = 350, view = 158;

// Trails every 50 rows across the whole arena, dug from the four window positions, so that any
// view of the round has some of them in it.
void digTrailGrid(EditorScript& k) {
    struct Window {
        int driverX, y;  // the edge that brings the window there
    };
    for (const Window& w : {Window{320, 0}, Window{639, 100}, Window{320, 199}, Window{0, 100}}) {
        k.mouse(w.driverX, w.y, 0).wait(60);
        for (int y = 25; y < 190; y += 50) {
            k.mouse(44, y, 0);
            for (int x = 44; x <= 628; x += 16) k.mouse(x, y, 1);
            k.mouse(628, y, 0);
        }
    }
}

// The game's shading of an arena file, as its round shows it.
std::vector<uint8_t> shadedByTheGame(const std::string& file) {
    std::vector<uint8_t> grid(file.begin(), file.end());
    uint8_t* rows[H];
    for (int y = 0; y < H; ++y) rows[y] = grid.data() + y * W;
    const RowTable saved = arena;
    arena.rows = rows;
    buildMaterialUnions();
    options.shadows = 1;
    shadeArena();
    arena = saved;
    return grid;
}

// The arena position a view of the picture shows: the one where nearly every pixel of the view
// matches (worms and a few objects cover the rest). -1 when there is none.
void findView(const Picture& p, int originX, const std::vector<uint8_t>& shaded, int& foundX, int& foundY) {
    foundX = foundY = -1;
    int samples = 0;
    for (int y = 0; y < view; y += 4)
        for (int x = 0; x < view; x += 4) ++samples;
    const int allowed = samples / 20;
    for (int cy = 0; cy + view <= H; ++cy)
        for (int cx = 0; cx + view <= W; ++cx) {
            int misses = 0;
            for (int y = 0; y < view && misses <= allowed; y += 4)
                for (int x = 0; x < view && misses <= allowed; x += 4)
                    misses += p.at(originX + x, y) != shaded[(cy + y) * W + cx + x];
            if (misses <= allowed) {
                foundX = cx;
                foundY = cy;
                return;
            }
        }
}

TEST(EditorToGame, TheGameLoadsTheEditedCaveAndItsRoundShowsItShaded) {
    Scratch s("editor-game");
    EditorScript k;
    // Keep the untouched arena as FRESH, then edit it and save it as CAVE.
    k.alt(31);
    for (int i = 0; i < 4; ++i) k.tap(e2e::keyBackspace);
    k.type("fresh").tap(e2e::keyEnter);
    digTrailGrid(k);
    k.alt(31);
    for (int i = 0; i < 5; ++i) k.tap(e2e::keyBackspace);
    k.type("cave").tap(e2e::keyEnter).tap(e2e::keyEsc);
    const auto edited = s.run("grubolev", k.text(), {"CAVE"});
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    const std::string fresh = readFile(s / "FRESH.lev"), cave = readFile(s / "CAVE.lev");
    ASSERT_EQ(cave.size(), 176400u);

    // Any key, "New Game", each player moves to "Ready" and fires, the round runs for a while;
    // then Esc to the menu, where Esc moves to "Quit" and Enter takes it.
    const std::string play =
        "1 tap 57\n100 tap 28\n200 tap 19\n210 tap 29\n220 tap 160\n230 tap 117\n"
        "500 shot round.png\n520 tap 1\n700 tap 1\n750 tap 28\n";
    const auto game = s.run("grubo", play, {"/Lcave"}, {{"GRUBO_MAX_TICKS", "3000"}});
    EXPECT_EQ(game.exitCode, 0) << game.err;
    Picture round;
    ASSERT_TRUE(e2e::readPicture(s / "round.png", round));

    const std::vector<uint8_t> shaded = shadedByTheGame(cave);
    for (int v = 0; v < 2; ++v) {
        int cx, cy;
        findView(round, v * 160, shaded, cx, cy);
        ASSERT_GE(cx, 0) << "view " << v << " shows no part of the shaded CAVE";
        // The view holds the edits, and dug background under the terrain is shown in shadow,
        // which only the game's shading gives (the editor never shades).
        int edits = 0, shadows = 0;
        for (int y = 0; y < view; ++y)
            for (int x = 0; x < view; ++x) {
                const size_t i = size_t(cy + y) * W + cx + x;
                edits += cave[i] != fresh[i];
                const uint8_t shown = round.at(v * 160 + x, y);
                shadows += uint8_t(cave[i]) >= 160 && uint8_t(cave[i]) <= 163 && shown == uint8_t(cave[i]) + 4;
            }
        EXPECT_GT(edits, 500) << "view " << v;
        EXPECT_GT(shadows, 20) << "view " << v;
    }
}

}  // namespace
