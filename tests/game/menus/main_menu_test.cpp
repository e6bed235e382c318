// The main menu's command keys, its fade-in and what its closing prepares for the rounds.
#include "game/menus/main_menu.h"

#include "common/graphics.h"
#include "game/render/status.h"
#include "game/weapons/tables.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

// Drives the main menu without its real loop: the tests set a fresh menu state, feed it single key
// presses or frames, and read back the selected command, the option row, the palette or the tables
// written on closing. A press sets the shared key table, runs the key handler once and expects the
// key to be cleared. The state carries over between presses, so each expectation builds on the
// steps before it.
class MainMenu : public MenuFixture {
protected:
    void enter(uint8_t gameOver, int8_t command) {
        mainMenu = MainMenuState{};
        mainMenu.gameOver = gameOver;
        mainMenu.command = command;
    }
    void press(KeyCode key) {
        keyDown[key] = 1;
        mainMenuKeys();
        EXPECT_EQ(keyDown[key], 0) << "the menu consumes each press of key " << int(key);
    }
};

struct Wrap {
    uint8_t gameOver;
    int8_t from;
    KeyCode key;
    int8_t to;
};

TEST_F(MainMenu, CommandsWrapOverTheShownOnes) {
    const Wrap cases[] = {
        {1, commandNewGame, keyUp, commandQuit},   {1, commandQuit, keyDownArrow, commandNewGame},
        {0, commandResume, keyUp, commandQuit},    {0, commandQuit, keyDownArrow, commandResume},
        {0, commandNewGame, keyUp, commandResume}, {1, commandOptions, keyUp, commandNewGame},
    };
    // With gameOver 1 the Resume command is skipped: Up from New Game goes to Quit, while with
    // gameOver 0 it goes to Resume.
    for (const Wrap& c : cases) {
        enter(c.gameOver, c.from);
        press(c.key);
        EXPECT_EQ(mainMenu.command, c.to) << "gameOver " << int(c.gameOver) << " from " << int(c.from);
        EXPECT_FALSE(mainMenu.done);
    }
}

TEST_F(MainMenu, EscSelectsQuitWithoutLeavingAndEnterThenQuits) {
    enter(0, commandResume);
    press(keyEsc);
    EXPECT_EQ(mainMenu.command, commandQuit);
    EXPECT_FALSE(mainMenu.done);
    press(keyEsc);
    EXPECT_EQ(mainMenu.command, commandQuit);
    EXPECT_FALSE(mainMenu.done);
    // 28 is the scan code of Enter.
    press(28);
    EXPECT_TRUE(mainMenu.done);
    EXPECT_EQ(mainMenuClose(), commandQuit);
}

TEST_F(MainMenu, EnterOnOptionsEditsTheListAndEscLeavesIt) {
    enter(1, commandOptions);
    press(28);
    EXPECT_TRUE(mainMenu.editingOptions);
    press(keyDownArrow);
    press(keyDownArrow);
    EXPECT_EQ(mainMenu.optionRow, 2);
    EXPECT_EQ(mainMenu.command, commandOptions) << "arrows move the row while editing";
    press(keyEsc);
    EXPECT_FALSE(mainMenu.editingOptions);
    EXPECT_FALSE(mainMenu.done);
    EXPECT_EQ(mainMenu.command, commandOptions);
    press(28);
    EXPECT_EQ(mainMenu.optionRow, 2) << "editing goes back to the row last edited";
    // From row 2 the three presses give 1, 0 and then 14, so the list wraps at its top to the last
    // row.
    press(keyUp);
    press(keyUp);
    press(keyUp);
    EXPECT_EQ(mainMenu.optionRow, 14);
}

TEST_F(MainMenu, FadesInOverThirtyTwoFrames) {
    mainMenuOpen(1);
    const uint8_t entry = 48;  // not one of the cycling highlight entries
    uint8_t r, g, b;
    for (int frame = 1; frame <= 32; ++frame) {
        mainMenuFrame();
        platform::getDacEntry(entry, r, g, b);
        // One frame before the end, blue must still be short of its target, so a fade that
        // finishes early fails here.
        if (frame == 31) {
            EXPECT_NE(b, basePalette[3 * entry + 2]);
        }
    }
    // r, g and b still hold the reading of frame 32. The base palette has three bytes for each
    // entry, so entry 48 starts at byte 144.
    EXPECT_EQ(r, basePalette[3 * entry]);
    EXPECT_EQ(g, basePalette[3 * entry + 1]);
    EXPECT_EQ(b, basePalette[3 * entry + 2]);
}

TEST_F(MainMenu, ClosingScalesTheBloodAndWritesTheDeathMessages) {
    int weapon = 0;
    // Weapons are numbered from 1, which leaves 0 free to mean that none was found.
    for (int w = 1; w <= weaponCount; ++w)
        if (weaponTable[w].bloodOnHit == 5) weapon = w;
    ASSERT_NE(weapon, 0) << "a weapon with 5 blood per hit";
    options.bloodAmount = 50;
    options.playerName[0].set("Bob");
    enter(1, commandNewGame);
    EXPECT_EQ(mainMenuClose(), commandNewGame);
    // 5 blood per hit at 50 percent is 2.5, and the fraction is dropped.
    EXPECT_EQ(scaledWeaponBlood[weapon], 2);
    EXPECT_EQ(killMessages[0][0].str(), "Bob committed suicide");
    EXPECT_EQ(killMessages[0][1].str(), "Slayed Bob");

    // The second close must overwrite the 2 left by the first one.
    options.bloodAmount = 0;
    mainMenuClose();
    for (int w = 1; w <= weaponCount; ++w) EXPECT_EQ(scaledWeaponBlood[w], 0);
}

}  // namespace
