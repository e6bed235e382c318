// The names of the 30 sounds of the bank, row n naming sound n. The game looks its sounds up in
// GRUBO.SND by these names, and the builder of our bank writes them; both include this table.
#pragma once

#include <cstdint>

using SoundId = uint8_t;  // 1..30

constexpr int soundCount = 30;

inline constexpr const char* soundNames[soundCount + 1] = {
    "",         "SHOTGUN",  "SHOT",     "RIFLE",    "BAZOOKA",  "BLASTER",  "THROW",
    "LARPA",    "EXP3A",    "EXP3B",    "EXP2",     "EXP3",     "EXP4",     "EXP5",
    "DIRT",     "BUMP",     "DEATH1",   "DEATH2",   "DEATH3",   "HURT1",    "HURT2",
    "HURT3",    "ALIVE",    "BEGIN",    "DROPSHEL", "RELOADED", "MOVEUP",   "MOVEDOWN",
    "SELECT",   "BOING",    "BURNER",
};
