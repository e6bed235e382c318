// The weapon selection, the weapon availability list and the arena chooser.
#include "game/weapons/selection.h"

#include <algorithm>
#include <set>

#include "common/random.h"
#include "game/weapons/tables.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

// Each case sets the global options and held keys by hand, calls one menu function and reads the
// result back from the options, the worms, a cursor or the pixels of menuBuffer. Weapon numbers
// and list positions both count from 1, and weaponMenuOrder turns a position into a weapon number.
// The arena cases further down reuse this class and add files and a scroll bar check.
class Selection : public MenuFixture {
protected:
    // Only the first n weapons of the alphabetical list are "Menu"; the rest are bonuses.
    static void menuWeaponsOnly(int n) {
        // Everything is reset to bonus first, so the second loop only has to raise the first n
        // positions. The array counts from 0, hence the - 1 on each weapon number.
        for (int w = 1; w <= weaponCount; ++w) options.weaponAvailability[w - 1] = availableAsBonus;
        for (int pos = 1; pos <= n; ++pos) options.weaponAvailability[weaponMenuOrder[pos] - 1] = availableInMenu;
    }
    static bool isMenu(int weapon) { return options.weaponAvailability[weapon - 1] == availableInMenu; }
};

TEST_F(Selection, CpuPlayersGetFiveRandomMenuWeaponsAndTheScreenEndsAtOnce) {
    struct Case {
        int menuWeapons;
        // 0 stands for "fewer than five": four menu weapons cannot fill five slots without a
        // repeat, though the draw decides how many differ. With one menu weapon all slots hold it.
        size_t distinct;  // different weapons in a player's slots
    } cases[] = {{40, 5}, {5, 5}, {4, 0}, {1, 1}};
    for (const Case& c : cases) {
        options = defaultOptions;
        options.cpuControlled[0] = options.cpuControlled[1] = 1;
        menuWeaponsOnly(c.menuWeapons);
        // A stored choice of a CPU player is drawn again.
        options.weaponChoice[0][0] = 40;
        randomSeed = 12345u + c.menuWeapons;
        // The ticks of the background picture alone, then of the whole screen: one frame more.
        uint64_t before = platform::ticks();
        // This baseline is subtracted below, so the check does not depend on how many ticks the
        // background itself takes.
        renderFrame();
        const uint64_t background = platform::ticks() - before;
        before = platform::ticks();
        selectWeapons();
        EXPECT_EQ(platform::ticks() - before, background + 1) << "one frame";
        for (int p = 0; p < 2; ++p) {
            std::set<int> weapons;
            for (int s = 1; s <= slotCount; ++s) {
                // slotWeapon and ammo are indexed by slot from 1, weaponChoice from 0. The choice
                // holds a list position, not a weapon number.
                const int w = worms[p].slotWeapon[s];
                EXPECT_TRUE(isMenu(w)) << weaponNames[w];
                EXPECT_EQ(weaponMenuOrder[options.weaponChoice[p][s - 1]], w) << "the position is stored";
                EXPECT_EQ(worms[p].ammo[s], weaponTable[w].magazineSize);
                weapons.insert(w);
            }
            if (c.distinct) EXPECT_EQ(weapons.size(), c.distinct) << c.menuWeapons << " menu weapons";
            else EXPECT_LT(weapons.size(), 5u);
            EXPECT_EQ(worms[p].currentSlot, 1);
        }
    }
}

TEST_F(Selection, AHumanKeepsTheStoredChoicesUnlessTheyBreakTheRules) {
    menuWeaponsOnly(40);
    // Only the first 3 is valid: the second repeats it, 9 is banned below, and 0 and 41 lie
    // outside positions 1 to 40.
    const uint8_t stored[5] = {3, 3, 9, 0, 41};
    std::memcpy(options.weaponChoice[0], stored, 5);
    // Must come after menuWeaponsOnly, which would make position 9 available again.
    options.weaponAvailability[weaponMenuOrder[9] - 1] = availabilityBanned;
    prepareSelection();
    EXPECT_EQ(options.weaponChoice[0][0], 3);
    std::set<int> positions;
    for (int s = 0; s < 5; ++s) {
        const int pos = options.weaponChoice[0][s];
        EXPECT_GE(pos, 1);
        EXPECT_LE(pos, 40);
        EXPECT_NE(pos, 9) << "banned";
        positions.insert(pos);
    }
    EXPECT_EQ(positions.size(), 5u) << "repeats are drawn again";
    EXPECT_FALSE(selectionPlayers[0].ready);
}

TEST_F(Selection, StepsWalkThroughTheMenuWeaponsAndWrap) {
    menuWeaponsOnly(40);
    options.weaponAvailability[weaponMenuOrder[40] - 1] = availabilityBanned;
    options.weaponAvailability[weaponMenuOrder[2] - 1] = availableAsBonus;
    options.weaponChoice[0][0] = 1;
    // Going back from 1 wraps to 40, which is banned, so the step goes on to 39. The next step
    // forward passes 40 again and lands on 1, and the one after passes 2 and lands on 3.
    stepSlot(0, 1, -1);
    EXPECT_EQ(options.weaponChoice[0][0], 39) << "from the first weapon to the last menu weapon";
    stepSlot(0, 1, +1);
    EXPECT_EQ(options.weaponChoice[0][0], 1);
    stepSlot(0, 1, +1);
    EXPECT_EQ(options.weaponChoice[0][0], 3) << "a bonus-only weapon is skipped";
    // A step updates the worm's slot as well as the stored position.
    EXPECT_EQ(worms[0].slotWeapon[1], weaponMenuOrder[3]);
}

TEST_F(Selection, KeysOfEachPlayerMoveTheCursorAndReadyEndsIt) {
    prepareSelection();
    // The keys come from the second player's own bindings. Players count from 0 in the code but
    // from 1 in the messages.
    const KeyCode up = options.keyBindings[1][actionAimUp], fire = options.keyBindings[1][actionFire];
    keyDown[up] = 1;
    selectionKeys(1);
    EXPECT_EQ(selectionPlayers[1].cursor, 6) << "from Randomize up to Ready";
    EXPECT_EQ(selectionPlayers[0].cursor, 0) << "player 1's cursor did not move";
    keyDown[fire] = 1;
    selectionKeys(1);
    EXPECT_TRUE(selectionPlayers[1].ready);
    // The press is used up, so holding on to it cannot count as a second one.
    EXPECT_EQ(keyDown[fire], 0);
}

TEST_F(Selection, EscStartsTheGameWithTheWeaponsShownAndStaysDown) {
    prepareSelection();
    const uint16_t shown = worms[0].slotWeapon[1];
    keyDown[keyEsc] = 1;
    // Stores the position of the weapon already shown, so that selectWeapons finds a valid choice
    // and has no reason to draw another. The search covers indices 0 to 40.
    options.weaponChoice[0][0] = uint8_t(std::find(weaponMenuOrder, weaponMenuOrder + 41, shown) - weaponMenuOrder);
    selectWeapons();
    EXPECT_EQ(worms[0].slotWeapon[1], shown);
    EXPECT_EQ(keyDown[keyEsc], 1) << "the round sees the same Esc";
}

TEST_F(Selection, EachPlayersRowsStartAtThePlayersColumn) {
    keyDown[keyEsc] = 1;  // one frame is enough to draw both lists
    selectWeapons();
    const int columns[2] = {50, 210};
    for (int p = 0; p < 2; ++p) {
        // Starts beyond every column, so if no ink is found the upper bound below fails.
        int left = frameWidth;  // the leftmost ink of "Ready" (colour 10) in the player's half
        for (int y = 77; y < 84; ++y)
            for (int x = 160 * p; x < 160 * p + 160; ++x)
                if (menuBuffer[y * frameWidth + x] == 10 && x < left) left = x;
        EXPECT_GE(left, columns[p]) << "player " << p + 1;
        EXPECT_LE(left, columns[p] + 1) << "player " << p + 1;
    }
}

TEST_F(Selection, AvailabilityWrapsAndTheListScrolls) {
    // Cursor and top row both start at 1, the first position.
    AvailabilityList list{1, 1};
    uint8_t& first = options.weaponAvailability[weaponMenuOrder[1] - 1];
    const struct {
        KeyCode key;
        uint8_t expected;
    } steps[] = {{keyLeft, 2}, {keyLeft, 1}, {keyLeft, 0}, {keyRight, 1}, {keyRight, 2}, {keyRight, 0}};
    for (const auto& st : steps) {
        keyDown[st.key] = 1;
        availabilityKeys(list);
        EXPECT_EQ(first, st.expected);
    }
    // At the top the cursor stops instead of wrapping, unlike the values.
    keyDown[keyUp] = 1;
    availabilityKeys(list);
    EXPECT_EQ(list.cursor, 1);
    // Fourteen steps take the cursor from 1 to 15. Rows 2 to 15 are then in view, so the list has
    // scrolled by just one.
    for (int i = 0; i < 14; ++i) {
        keyDown[keyDownArrow] = 1;
        availabilityKeys(list);
    }
    EXPECT_EQ(list.cursor, 15);
    EXPECT_EQ(list.top, 2);
    keyDown[keyEsc] = 1;
    EXPECT_TRUE(availabilityKeys(list));
    EXPECT_EQ(menuWeaponCount(), 40);
}

class ArenaChooser : public Selection {
protected:
    void makeArenas(int n) {
        // Numbering from 10 keeps two digits, so alphabetical and numerical order agree for the
        // counts used here.
        for (int i = 0; i < n; ++i) writeFile("ARENA" + std::to_string(10 + i) + ".lev", "x");
    }
    // The scroll bar's column differs from the still picture under the panel.
    bool scrollBarDrawn() {
        for (int y = 29; y < 29 + 8 * arenaRowsShown; ++y)
            if (menuBuffer[y * frameWidth + 315] != frameBuffer[y * frameWidth + 315]) return true;
        return false;
    }
};

TEST_F(ArenaChooser, FourteenEntriesHaveNoScrollBarAndFifteenHaveOne) {
    // A uniform picture makes any differing pixel in the bar's column count as the bar.
    std::memset(frameBuffer, 160, frameBytes);
    makeArenas(13);
    ArenaList list = openArenaList();
    ASSERT_EQ(list.entries.size(), 14u);
    drawArenaList(list);
    EXPECT_FALSE(scrollBarDrawn());

    // Rewrites the same 13 files and adds one; the "[Random]" entry brings the total to 15.
    makeArenas(14);
    list = openArenaList();
    ASSERT_EQ(list.entries.size(), 15u);
    drawArenaList(list);
    EXPECT_TRUE(scrollBarDrawn());
}

TEST_F(ArenaChooser, ListsOnlyNamesTheDialogsCouldHaveTyped) {
    makeArenas(1);
    // Control characters, a space and an empty name must all be left out, leaving "[Random]" and
    // ARENA10.
    for (const char* odd : {"\x1b[2J.lev", "a\tb.lev", "BELL\a.lev", "two words.lev", ".lev"}) writeFile(odd, "x");
    const ArenaList list = openArenaList();
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[1], "ARENA10");
}

TEST_F(ArenaChooser, OpensOnTheCurrentArenaOnlyWhenItIsListed) {
    makeArenas(20);
    struct Case {
        const char* name;
        int cursor, top;
    } cases[] = {{"", 0, 0}, {"GONE", 0, 0}, {"ARENA12", 3, 3}, {"arena29", 20, 7}};
    for (const Case& c : cases) {
        options.arenaName.set(c.name);
        const ArenaList list = openArenaList();
        EXPECT_EQ(list.entries[0], "[Random]");
        EXPECT_EQ(list.cursor, c.cursor) << c.name;
        EXPECT_EQ(list.top, c.top) << c.name;
    }
}

TEST_F(ArenaChooser, EnterTakesTheEntryAndEscChangesNothing) {
    makeArenas(2);
    ArenaList list = openArenaList();
    keyDown[keyDownArrow] = 1;
    EXPECT_FALSE(arenaListKeys(list));
    // The cursor already stands on entry 1, yet leaving this way must keep the random setting and
    // the empty name.
    keyDown[keyEsc] = 1;
    EXPECT_TRUE(arenaListKeys(list));
    EXPECT_EQ(options.randomArena, 1);
    EXPECT_TRUE(options.arenaName.empty());

    // The list keeps its cursor from the Down press, so entry 1 is taken.
    keyDown[28] = 1;
    EXPECT_TRUE(arenaListKeys(list));
    EXPECT_EQ(options.randomArena, 0);
    EXPECT_EQ(options.arenaName.str(), list.entries[1]);

    // Taking entry 0 must also clear the name stored a moment ago, not just set the random flag.
    list.cursor = 0;
    keyDown[28] = 1;
    arenaListKeys(list);
    EXPECT_EQ(options.randomArena, 1);
    EXPECT_TRUE(options.arenaName.empty());
}

}  // namespace
