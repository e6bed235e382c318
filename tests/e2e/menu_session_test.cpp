// A whole session through the menus, played from a script as a new user would, and the edge cases
// of the option screens that only show in the running program. The pictures are kept in the build
// folder (menu_shots/) for a person to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "tests/e2e/menu_script.h"
#include "tests/e2e/run_program.h"

using e2e::MenuScript;
using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;
namespace fs = std::filesystem;

namespace {

// Enough for every script here; a script that stops short ends the run instead of idling forever.
const std::map<std::string, std::string> limits = {{"GRUBO_MAX_TICKS", "20000"}};

void keepShots(const Scratch& s, const std::vector<std::string>& names) {
    const fs::path out = fs::path(GRUBO_BINARY_DIR) / "menu_shots";
    fs::create_directories(out);
    for (const std::string& n : names) {
        EXPECT_TRUE(fs::exists(s / n)) << n;
        if (fs::exists(s / n)) fs::copy_file(s / n, out / n, fs::copy_options::overwrite_existing);
    }
}

// An arena file: open background with a floor of dirt.
std::string arenaFile() {
    std::string a(504 * 350, char(160));
    for (int y = 250; y < 350; ++y)
        for (int x = 0; x < 504; ++x) a[y * 504 + x] = char(12 + (x + y) % 4);
    return a;
}

OptionSet recordOf(const std::string& bytes) {
    OptionSet o{};
    EXPECT_EQ(bytes.size(), sizeof o);
    std::memcpy(&o, bytes.data(), bytes.size() < sizeof o ? bytes.size() : sizeof o);
    return o;
}

std::string bytesOf(const OptionSet& o) { return std::string(reinterpret_cast<const char*>(&o), sizeof o); }

TEST(MenuSession, ANewUserChangesOptionsPlaysPausesSavesAndLoads) {
    Scratch s("menu-session");
    writeFile(s / "CAVE.lev", arenaFile());
    writeFile(s / "DUNE.lev", arenaFile());
    MenuScript m;
    m.shot("01_menu.png")
        .tap(e2e::keyDown)          // "Options"
        .tap(e2e::keyEnter)         // the list, row 0
        .tap(e2e::keyDown)          // "Lives"
        .tap(e2e::keyEnter)         // number entry
        .tap(e2e::keyBackspace, 2)
        .type("7")
        .tap(e2e::keyEnter)
        .tap(e2e::keyDown, 5)       // "Blood Amount"
        .hold(e2e::keyRight, 10)    // two steps of 25
        .shot("02_option_list.png")
        .tap(e2e::keyDown)          // "Arena"
        .tap(e2e::keyEnter)
        .shot("03_arena_chooser.png")
        .tap(e2e::keyDown)          // CAVE
        .tap(e2e::keyEnter)
        .tap(e2e::keyUp, 7)         // "Game Type"
        .tap(e2e::keyRight)         // "Game of Tag"
        .tap(e2e::keyDown, 12)      // "Player 1 Options"
        .tap(e2e::keyEnter)
        .shot("04_player_options.png")
        .tap(e2e::keyEnter)         // the name
        .type("Ann")
        .tap(e2e::keyEnter)
        .tap(e2e::keyDown, 2)       // "Red"
        .tap(e2e::keyEnter)
        .tap(e2e::keyBackspace, 2)
        .type("40")
        .tap(e2e::keyEnter)
        .tap(e2e::keyDown, 9)       // "Jump"
        .tap(e2e::keyEnter)
        .shot("05_key_capture.png")
        .tap(36)                    // J
        .tap(e2e::keyUp)            // "Change"
        .tap(e2e::keyEnter)
        .tap(e2e::keyEsc)           // keeps Left Shift
        .shot("06_player_options_edited.png")
        .tap(e2e::keyEsc)
        .tap(e2e::keyDown, 2)       // "Weapon Options"
        .tap(e2e::keyEnter)
        .tap(e2e::keyRight)         // AIR GUN becomes "Bonus"
        .shot("07_weapon_options.png")
        .tap(e2e::keyEsc)
        .tap(e2e::keyEsc)           // out of the list
        .tap(e2e::keyUp)            // "New Game"
        .tap(e2e::keyEnter)
        .wait(60)
        .shot("08_weapon_selection.png")
        .tap(33)                    // player 1: F, down to slot 1
        .tap(34)                    // G, the next menu weapon
        .tap(19, 2)                 // R twice, up to "Ready"
        .tap(29)                    // Left Ctrl
        .tap(e2e::keyUp)            // player 2: up to "Ready"
        .tap(117)                   // Right Ctrl
        .wait(80)
        .shot("09_play.png")
        .tap(e2e::keyEsc)           // pause
        .wait(80)
        .shot("10_paused_menu.png")
        .tap(e2e::keyEnter)         // "Resume Game"
        .wait(80)
        .shot("11_resumed.png")
        .tap(e2e::keyEsc)
        .wait(80)
        .tap(e2e::keyS)
        .tap(e2e::keyBackspace, 5)
        .type("mine")
        .shot("12_save_dialog.png")
        .tap(e2e::keyEnter)
        .wait(10)
        .shot("13_saved.png")
        .tap(e2e::keyDown, 2)       // "Options"
        .tap(e2e::keyEnter)
        .tap(e2e::keyDown, 3)       // "Max Bonuses"
        .hold(e2e::keyRight, 10)
        .tap(e2e::keyEsc)
        .tap(e2e::keyL)
        .shot("14_load_dialog.png")
        .tap(e2e::keyEnter)         // MINE, saved above
        .tap(e2e::keyEsc)           // "Quit"
        .tap(e2e::keyEnter);
    const auto r = s.run("grubo", m.text(), {}, limits);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    keepShots(s, {"01_menu.png", "02_option_list.png", "03_arena_chooser.png", "04_player_options.png",
                  "05_key_capture.png", "06_player_options_edited.png", "07_weapon_options.png",
                  "08_weapon_selection.png", "09_play.png", "10_paused_menu.png", "11_resumed.png",
                  "12_save_dialog.png", "13_saved.png", "14_load_dialog.png"});

    const OptionSet saved = recordOf(readFile(s / "MINE.dat"));
    OptionSet expected = defaultOptions;
    expected.startLives = 7;
    expected.bloodAmount = 150;
    expected.randomArena = 0;
    expected.arenaName.set("CAVE");
    expected.gameType = gameOfTag;
    expected.playerName[0].set("Ann");
    expected.wormColour[0][0] = 40;
    expected.keyBindings[0][6] = 36;
    expected.weaponAvailability[weaponMenuOrder[1] - 1] = availableAsBonus;
    // The weapons picked on the selection screen: five different menu weapons per player, never
    // the one made a bonus, and player 1's first slot stepped on from the one drawn for it.
    for (int p = 0; p < 2; ++p) {
        std::set<int> positions;
        for (int slot = 0; slot < 5; ++slot) {
            const int pos = saved.weaponChoice[p][slot];
            EXPECT_GE(pos, 2);
            EXPECT_LE(pos, 40);
            positions.insert(pos);
        }
        EXPECT_EQ(positions.size(), 5u);
    }
    std::memcpy(expected.weaponChoice, saved.weaponChoice, sizeof expected.weaponChoice);
    EXPECT_EQ(bytesOf(saved), bytesOf(expected));
    // The set loaded back undid the change of "Max Bonuses"; Quit saved it as GRUBO.dat and named it.
    EXPECT_EQ(readFile(s / "GRUBO.dat"), bytesOf(expected));
    EXPECT_EQ(readFile(s / "grubo.opt"), "MINE\r\n");
}

TEST(MenuSession, LeavingWeaponOptionsWithNoMenuWeaponIsRefused) {
    Scratch s("menu-noweapons");
    MenuScript m;
    m.tap(e2e::keyDown).tap(e2e::keyEnter).tap(e2e::keyUp).tap(e2e::keyEnter);  // "Weapon Options"
    for (int i = 0; i < 40; ++i) m.tap(e2e::keyRight).tap(e2e::keyDown);          // all "Bonus"
    m.tap(e2e::keyEsc)
        .shot("20_no_weapons.png")
        .tap(e2e::keySpace)         // the message goes
        .tap(e2e::keyLeft)          // the last weapon back to "Menu"
        .shot("21_one_menu_weapon.png")
        .tap(e2e::keyEsc)           // now it closes
        .tap(e2e::keyEsc, 2)        // out of the list, then "Quit"
        .tap(e2e::keyEnter);
    const auto r = s.run("grubo", m.text(), {}, limits);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    keepShots(s, {"20_no_weapons.png", "21_one_menu_weapon.png"});
    const OptionSet saved = recordOf(readFile(s / "GRUBO.dat"));
    for (int pos = 1; pos <= 40; ++pos)
        EXPECT_EQ(saved.weaponAvailability[weaponMenuOrder[pos] - 1], pos == 40 ? availableInMenu : availableAsBonus)
            << weaponNames[weaponMenuOrder[pos]];
}

TEST(MenuSession, ANameLeftEmptyGetsADrawnNameThatIsNotSaved) {
    Scratch s("menu-names");
    writeFile(s / "names.dat", "Ann\nBea\nCyd\n");
    OptionSet start = defaultOptions;
    start.playerName[1].set("Bob");
    writeFile(s / "GRUBO.dat", bytesOf(start));
    MenuScript m;
    m.tap(e2e::keyDown).tap(e2e::keyEnter).tap(e2e::keyUp, 2).tap(e2e::keyEnter)  // "Player 2 Options"
        .tap(e2e::keyEnter)
        .tap(e2e::keyBackspace, 3)
        .tap(e2e::keyEnter)
        .shot("22_drawn_name.png")
        .tap(e2e::keyEsc)     // the player screen
        .tap(e2e::keyEsc, 2)  // the list, then "Quit"
        .tap(e2e::keyEnter);
    const auto r = s.run("grubo", m.text(), {}, limits);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    keepShots(s, {"22_drawn_name.png"});
    EXPECT_EQ(readFile(s / "GRUBO.dat"), bytesOf(defaultOptions));
}

}  // namespace
