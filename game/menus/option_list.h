// The game-options list on the right half of the main menu: fifteen rows, each changed with Left
// and Right (optionStep) or with Enter (optionEnter), straight into the live option set.
#pragma once

#include <cstdint>

#include "common/pstring.h"

constexpr int optionRowCount = 15;

enum OptionRow : uint8_t {
    rowGameType = 0,
    rowGoal = 1,  // lives, time or flags, by game type
    rowLoadingTimes = 2,
    rowMaxBonuses = 3,
    rowNamesOnBonuses = 4,
    rowMap = 5,
    rowBloodAmount = 6,
    rowArena = 7,
    rowRegenerate = 8,
    rowShadows = 9,
    rowScreenSync = 10,
    rowLoadChange = 11,
    rowPlayer1 = 12,
    rowPlayer2 = 13,
    rowWeaponOptions = 14,
};

// Where the main menu draws the list: row r at screen row 8r + 21, labels at x 180, values
// centred on x 280.
constexpr int optionLabelX = 180;
constexpr int optionValueCentre = 280;
inline int optionRowY(int row) { return 8 * row + 21; }

// The value shown on each row and the labels, rows 1 and 8 of which change with the options;
// rebuilt by formatOptionValues on every menu frame.
extern PString<16> optionValues[optionRowCount];
extern const char* optionLabels[optionRowCount];

void formatOptionValues();
// One menu frame of Left (-1) or Right (+1) held on the row.
void optionStep(int row, int delta);
// Enter on the row: toggles it, opens a number entry, or opens the row's own screen.
void optionEnter(int row);
