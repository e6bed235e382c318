/*
 * Turns the option record into the label and value rows the main menu draws, and turns keys
 * pressed on a row back into changes of the record. formatOptionValues rebuilds the texts from
 * options whenever the menu is drawn, so the functions that change an option leave the texts
 * alone. optionStep serves Left and Right and optionEnter serves Enter; both ask toggleField
 * whether the row is an on/off switch, and optionEnter also opens the sub-screens.
 */
#include "game/menus/option_list.h"

#include <cstdio>
#include <string>

#include "common/files.h"
#include "common/graphics.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_draw.h"
#include "game/menus/player_options.h"
#include "game/menus/text_entry.h"
#include "game/startup/options.h"
#include "game/weapons/selection.h"
#include "game/worms/keyboard.h"

PString<16> optionValues[optionRowCount];
// The pointers can change because formatOptionValues swaps the labels of the goal and regenerate
// rows. The order has to follow the row constants, which index this table and optionValues alike.
const char* optionLabels[optionRowCount] = {
    "Game Type",
    "Lives",
    "Loading Times",
    "Max Bonuses",
    "Names on Bonuses",
    "Map",
    "Blood Amount   ",
    "Arena",
    "Regenerate Arena",
    "Shadows",
    "Screen Sync.",
    "Load+Change",
    "Player 1 Options",
    "Player 2 Options",
    "Weapon Options",
};

namespace {

const char* const gameTypeNames[4] = {"Deathmatch ", "Game of Tag", "Capture the Flag", "Simple CtF"};

// The limits of a number row and its step for Left and Right.
struct NumberRow {
    int32_t low, high, step;
};
constexpr NumberRow livesRow{1, 999, 1};
constexpr NumberRow timeRow{60, 3600, 10};
constexpr NumberRow flagsRow{1, 999, 1};
constexpr NumberRow loadingRow{0, 9999, 1};
constexpr NumberRow bonusesRow{0, 99, 1};
constexpr NumberRow bloodRow{0, 1000, 25};

void setValue(int row, const char* text) { optionValues[row].set(text); }

void setNumber(int row, int32_t value, const char* suffix = "") {
    char text[24];
    std::snprintf(text, sizeof text, "%d%s", static_cast<int>(value), suffix);
    setValue(row, text);
}

void setSwitch(int row, uint8_t value) { setValue(row, value ? "On" : "Off"); }

// Null means the row is no switch, which is how optionStep and optionEnter tell the kinds of row
// apart. A pointer into the packed record works here because these fields are single bytes.
uint8_t* toggleField(int row) {
    switch (row) {
        case rowNamesOnBonuses: return &options.namesOnBonuses;
        case rowMap: return &options.showMap;
        case rowRegenerate: return &options.regenerateLevel;
        case rowShadows: return &options.shadows;
        case rowScreenSync: return &options.screenSync;
        case rowLoadChange: return &options.loadChange;
        default: return nullptr;
    }
}

// Matches what buildArena does: a name with a directory part or without a .lev file shows as
// Random, since a random arena is what would be built. The file is looked for only after the name
// has passed.
bool arenaFileChosen() {
    return !options.randomArena && isNameInDirectory(options.arenaName.str()) && fileExists(options.arenaName.str() + ".lev");
}

// The option record is packed, so its 16-bit fields are read and written by value, never through
// a reference.
int32_t stepped(int32_t value, const NumberRow& limits, int delta) {
    // The limit is tested before the step, so the result stays in range only if the value lies a
    // whole number of steps from the limit: blood 975 goes to 1000 and stops, but 990 would go to
    // 1015.
    if (delta < 0 && value > limits.low) return value - limits.step;
    if (delta > 0 && value < limits.high) return value + limits.step;
    return value;
}

// The typed value, or the old one when the field was left empty.
int32_t entered(int32_t value, const NumberRow& limits, int row) {
    bool done = false;
    const int32_t typed =
        numberEntry(static_cast<int16_t>(8 * row + 20), optionValueCentre, limits.low, limits.high, value, done);
    return done ? typed : value;
}

}  // namespace

void formatOptionValues() {
    // A game type of 4 or more shows an empty name instead of reading past the table.
    setValue(rowGameType, options.gameType < 4 ? gameTypeNames[options.gameType] : "");
    // One row stands for three fields, chosen by game type; both flag games share flagsToWin.
    if (options.gameType == gameDeathmatch) {
        optionLabels[rowGoal] = "Lives";
        setNumber(rowGoal, options.startLives);
    } else if (options.gameType == gameOfTag) {
        optionLabels[rowGoal] = "Time to Lose";
        setValue(rowGoal, formatTime(options.timeToLose).c_str());
    } else {
        optionLabels[rowGoal] = "Flags to Win";
        setNumber(rowGoal, options.flagsToWin);
    }
    setNumber(rowLoadingTimes, options.loadingTimes, "%");
    setNumber(rowMaxBonuses, options.maxBonuses);
    setSwitch(rowNamesOnBonuses, options.namesOnBonuses);
    setSwitch(rowMap, options.showMap);
    setNumber(rowBloodAmount, options.bloodAmount, "%");
    if (arenaFileChosen()) {
        char quoted[16];
        // Room for 15 characters and the terminator: a name of up to 13 keeps both quotes, a
        // longer one is cut.
        std::snprintf(quoted, sizeof quoted, "\"%s\"", options.arenaName.str().c_str());
        setValue(rowArena, quoted);
        optionLabels[rowRegenerate] = "Reload Arena";
    } else {
        setValue(rowArena, "Random");
        optionLabels[rowRegenerate] = "Regenerate Arena";
    }
    // Every row from rowRegenerate to rowLoadChange must be a switch, because the pointer is used
    // without a null test; another kind of row placed between them would break this loop.
    for (int row = rowRegenerate; row <= rowLoadChange; ++row) setSwitch(row, *toggleField(row));
    for (int row = rowPlayer1; row <= rowWeaponOptions; ++row) setValue(row, "");
}

void optionStep(int row, int delta) {
    if (row == rowGameType || toggleField(row)) {
        playMenuSound(delta < 0 ? soundMoveUp : soundMoveDown);
        // With both keys cleared, these rows change once a press and not on every frame.
        keyDown[keyLeft] = 0;
        keyDown[keyRight] = 0;
        // Adding 4 before the second remainder keeps the result from going negative: type 0 with
        // delta -1 gives (-1 + 4) % 4 = 3. A switch has no direction, so either key flips it.
        if (row == rowGameType)
            options.gameType = static_cast<uint8_t>(((options.gameType + delta) % 4 + 4) % 4);
        else
            optionEnter(row);
        return;
    }
    // Number rows leave the keys set, so a held key steps once every five menu frames.
    if (mainMenu.counter5 != 0) return;
    switch (row) {
        case rowGoal:
            if (options.gameType == gameDeathmatch)
                options.startLives = static_cast<int16_t>(stepped(options.startLives, livesRow, delta));
            else if (options.gameType == gameOfTag)
                options.timeToLose = static_cast<int16_t>(stepped(options.timeToLose, timeRow, delta));
            else
                options.flagsToWin = static_cast<int16_t>(stepped(options.flagsToWin, flagsRow, delta));
            break;
        case rowLoadingTimes:
            options.loadingTimes = static_cast<uint16_t>(stepped(options.loadingTimes, loadingRow, delta));
            break;
        case rowMaxBonuses:
            options.maxBonuses = static_cast<uint8_t>(stepped(options.maxBonuses, bonusesRow, delta));
            break;
        case rowBloodAmount:
            options.bloodAmount = static_cast<int16_t>(stepped(options.bloodAmount, bloodRow, delta));
            break;
        default: break;
    }
}

void optionEnter(int row) {
    if (uint8_t* field = toggleField(row)) {
        *field = *field == 0 ? 1 : 0;
        return;
    }
    switch (row) {
        case rowGameType: options.gameType = static_cast<uint8_t>((options.gameType + 1) % 4); break;
        // Game of Tag has no typed entry: Enter does nothing there, and the time changes only by
        // Left and Right, 10 at a step.
        case rowGoal:
            if (options.gameType == gameDeathmatch)
                options.startLives = static_cast<int16_t>(entered(options.startLives, livesRow, row));
            else if (options.gameType != gameOfTag)
                options.flagsToWin = static_cast<int16_t>(entered(options.flagsToWin, flagsRow, row));
            break;
        case rowLoadingTimes:
            options.loadingTimes = static_cast<uint16_t>(entered(options.loadingTimes, loadingRow, row));
            break;
        case rowMaxBonuses:
            options.maxBonuses = static_cast<uint8_t>(entered(options.maxBonuses, bonusesRow, row));
            break;
        case rowArena: chooseArena(); break;
        case rowPlayer1: playerOptionsScreen(0); break;
        case rowPlayer2: playerOptionsScreen(1); break;
        case rowWeaponOptions: editWeaponAvailability(); break;
        default: break;
    }
}
