// Building the arena before play: loaded from an arena file or generated at random, then shaded.
// An arena file is exactly 350 rows of 504 bytes, row 0 first, no header.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t arenaFileBytes = 504 * 350;  // 176400

// Loads arenaName + ".lev" when the options name a file that exists; otherwise (or when the
// options ask for a random arena) generates one from a clock seed and switches the options to
// "Random". Shades the result either way. The caller shows the message before calling.
void buildArena();

// Reads the file's rows into the arena, row 0 to row 349; a short file leaves the rows it does
// not reach as they were, and bytes past the 350th row are never read. False (arena unchanged)
// when there is no such file.
bool loadArenaFile(const std::string& fileName);

// Fills the whole arena at random: background, patches, stamps, tunnels, big and small rocks.
void generateArena();

// The whole-arena pass after building: lit background under a solid caster takes its shadow
// (when shadows are on) and dirt under a rock caster is darkened by 2 (always).
void shadeArena();

// The arena file the options name: arenaName + ".lev".
std::string arenaFileName();

// At "New Game": whether the arena must be rebuilt (generated again, or the file loaded again).
// True when the options ask for it each game or when the arena in memory is not the one the
// options name. The caller sets loadedArenaName to arenaName after deciding.
bool arenaNeedsRebuild();
