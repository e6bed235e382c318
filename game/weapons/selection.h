// The three screens that decide what the worms fight with and where: the weapon selection at the
// start of a new game, the "Weapon Options" availability list and the "Arena" chooser. All three
// work on the live option set, so their choices are saved with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Both players pick the five weapons of their slots, side by side. On return every slot holds its
// weapon with a full magazine, the current slot is 1, and the palette is lit.
void selectWeapons();
// The "Weapon Options" screen: "Menu", "Bonus" or "Banned" per weapon; returns only when at least
// one weapon is "Menu".
void editWeaponAvailability();
// The "Arena" chooser: Enter takes "[Random]" or an arena file, Esc changes nothing.
void chooseArena();

// The rules of the weapon draw, exposed for tests.
// The number of weapons that may be chosen on the selection screen.
int menuWeaponCount();
// Draws slot s (1..5) of player p again: a random position whose weapon is "Menu", different from
// the player's earlier slots when there are five or more such weapons.
void drawRandomSlot(int player, int slot);
// Fills player p's five slots with the first weapons of the list (weapon numbers) that may be
// chosen, then with the first others that may, in menu order: no weapon twice while there are five
// or more to choose from. Draws nothing at random.
void chooseSlotsByPreference(int player, const uint8_t* weapons, int count);
// Steps the position of slot s by -1 or +1 through the weapons that are "Menu", wrapping 1..40.
void stepSlot(int player, int slot, int delta);

// The state of the selection screen, one per player.
struct SelectionPlayer {
    int cursor;  // 0 "Randomize", 1..5 the slots, 6 "Ready"
    bool ready;
};
extern SelectionPlayer selectionPlayers[2];
// Step 1 of the screen (the slots from the stored choices), and the keys of one frame.
void prepareSelection();
void selectionKeys(int player);

// The arena chooser's list and cursor, exposed for tests.
struct ArenaList {
    std::vector<std::string> entries;  // "[Random]", then the arena files without ".lev"
    int cursor;
    int top;
};
constexpr int arenaRowsShown = 14;
ArenaList openArenaList();
void drawArenaList(const ArenaList& list);
// One frame of keys; true when Enter or Esc ended the chooser.
bool arenaListKeys(ArenaList& list);

// The availability list's cursor and top row, 1..40.
struct AvailabilityList {
    int cursor;
    int top;
};
constexpr int availabilityRowsShown = 14;
void drawAvailabilityList(const AvailabilityList& list);
// One frame of keys; true when Esc asks to leave.
bool availabilityKeys(AvailabilityList& list);
