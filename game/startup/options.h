// The option set: every setting a player can change, in one fixed 155-byte record that is also
// the layout of an option-set file. One live copy is read by the whole game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/pstring.h"

enum GameType : uint8_t { gameDeathmatch = 0, gameOfTag = 1, gameCaptureTheFlag = 2, gameSimpleCtf = 3 };
enum WeaponAvailability : uint8_t { availableInMenu = 0, availableAsBonus = 1, availabilityBanned = 2 };

constexpr int actionCount = 7;  // "Aim Up" .. "Jump", the order of keyBindings

// What a cpuControlled byte means. An older program reads any non-zero byte as its CPU player, so
// the hard CPU player's 2 still plays there, and a byte of any other value stays the original CPU
// player here (the byte is kept as it was loaded).
constexpr uint8_t controllerHuman = 0;
constexpr uint8_t controllerCpu = 1;
constexpr uint8_t controllerHardCpu = 2;

#pragma pack(push, 1)
struct OptionSet {
    uint8_t maxBonuses;
    uint16_t loadingTimes;
    int16_t startLives;
    int16_t timeToLose;
    int16_t flagsToWin;
    uint8_t screenSync;
    uint8_t showMap;
    uint8_t cpuControlled[2];
    uint8_t randomArena;
    int16_t bloodAmount;
    uint8_t gameType;
    uint8_t namesOnBonuses;
    uint8_t regenerateLevel;
    uint8_t shadows;
    uint8_t weaponAvailability[40];  // weapon 1 at index 0
    uint8_t wormColour[2][3];        // red, green, blue per player
    uint8_t weaponChoice[2][5];      // positions 1..40 in weaponMenuOrder, 0 = none
    uint16_t maxHealth[2];
    PString<20> playerName[2];
    uint8_t loadChange;
    PString<8> setLabel;
    uint8_t keyBindings[2][actionCount];
    PString<8> arenaName;
};
#pragma pack(pop)

static_assert(sizeof(OptionSet) == 155);
static_assert(offsetof(OptionSet, bloodAmount) == 14);
static_assert(offsetof(OptionSet, weaponAvailability) == 20);
static_assert(offsetof(OptionSet, maxHealth) == 76);
static_assert(offsetof(OptionSet, playerName) == 80);
static_assert(offsetof(OptionSet, setLabel) == 123);
static_assert(offsetof(OptionSet, keyBindings) == 132);
static_assert(offsetof(OptionSet, arenaName) == 146);

extern const OptionSet defaultOptions;
extern OptionSet options;  // the live record

extern PString<8> currentSetName;
extern bool nameWasEmpty[2];
extern PString<12> loadedArenaName;

// Start-up loading: the options, then the player names (the graphics bank follows it).
void loadOptionsAtStartup();
void loadOptionSet(const std::string& name);
// Saves the live options under the name (grubo.opt and GRUBO.dat when it is empty). With a place
// for the reason, a failure is returned there with false; without one (at Quit), a file that must
// not be replaced is left with a word on standard error and a write failure stops the program.
bool saveOptionSet(const std::string& name, std::string* why = nullptr);
void pickRandomName(int player);

// Who plays the worm in a round: the option set's controller, except that in an online session
// (and the replay of one) both are people; the set keeps its value for offline games.
uint8_t controllerOf(int player);
