// The message of a new game that rebuilds its arena is on the screen for a frame before the
// weapon screen.
#include <gtest/gtest.h>

#include "common/graphics.h"
#include "game/startup/options.h"
#include "tests/e2e/editor_session.h"
#include "tests/e2e/run_program.h"

using e2e::Scratch;
using e2e::writeFile;

namespace {

constexpr int firstShot = 100, lastShot = 200;

// True when every pixel of the text, drawn where the game draws its message, is in the message
// colour, and that colour can be seen.
bool showsMessage(const e2e::Picture& p, const std::string& text) {
    if (p.palette.size() < 170 * 3 || p.palette[169 * 3] + p.palette[169 * 3 + 1] + p.palette[169 * 3 + 2] < 100)
        return false;
    std::vector<uint8_t> expected(320 * 200, 0);
    drawText(125, 96, text, 169, expected.data());
    int ink = 0;
    for (int i = 0; i < 320 * 200; ++i)
        if (expected[i]) {
            ++ink;
            if (p.pixels[i] != 169) return false;
        }
    return ink > 0;
}

}  // namespace

TEST(RebuildMessage, IsShownBetweenTheNewGameEnterAndTheWeaponScreen) {
    const struct {
        bool randomArena;
        std::string message;
    } cases[] = {{true, "Generating Arena..."}, {false, "Loading Arena: cave"}};
    for (const auto& c : cases) {
        Scratch s("rebuild-message");
        OptionSet set = defaultOptions;
        set.randomArena = c.randomArena;
        set.regenerateLevel = 1;
        set.arenaName.set("cave");
        writeFile(s / "GRUBO.dat", std::string(reinterpret_cast<const char*>(&set), sizeof set));
        writeFile(s / "cave.lev", std::string(504 * 350, char(160)));
        // "New Game" is the first item of the first menu: Enter at tick 100, a picture every tick.
        std::string script = "1 tap 57\n100 tap 28\n";
        for (int t = firstShot; t <= lastShot; ++t) script += std::to_string(t) + " shot " + std::to_string(t) + ".png\n";
        const auto r = s.run("grubo", script, {}, {{"GRUBO_MAX_TICKS", "400"}});
        int shownAt = -1;
        for (int t = firstShot; t <= lastShot && shownAt < 0; ++t) {
            e2e::Picture p;
            ASSERT_TRUE(e2e::readPicture(s / (std::to_string(t) + ".png"), p)) << t;
            if (showsMessage(p, c.message)) shownAt = t;
        }
        ASSERT_GT(shownAt, firstShot) << c.message << " never shown; " << r.err;
        // The menu before it, the weapon screen after it.
        e2e::Picture before, after;
        ASSERT_TRUE(e2e::readPicture(s / (std::to_string(shownAt - 1) + ".png"), before));
        ASSERT_TRUE(e2e::readPicture(s / (std::to_string(lastShot) + ".png"), after));
        EXPECT_FALSE(showsMessage(before, c.message));
        EXPECT_FALSE(showsMessage(after, c.message));
    }
}
