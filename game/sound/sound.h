// The sound unit as the rest of the game sees it.
#pragma once

#include <cstdint>

#include "game/sound/sound_names.h"

// 1 unless the command line turned sound off ("/N") or the sound start-up failed. Defined here,
// in the sound unit; every sound call of the game is made only while it is 1.
extern uint8_t soundEnabled;

// Clears the sound unit's state flags; the first thing the program does.
void soundResetState();
// Reads the card's settings, starts it, and loads the sound bank into extended memory, writing
// its progress lines; may end the program with exit code 3, 5 or 255.
void soundStartup();
// Stops the output and frees the sound bank's extended memory.
void soundShutdown();

// One loaded sound: where its samples lie in extended memory and how many there are.
struct SoundHandle {
    uint16_t xmsHandle = 0;
    uint32_t xmsOffset = 0;
    uint32_t length = 0;
};

// soundTable[n] is sound n (1..30) once the bank is loaded.
extern SoundHandle soundTable[soundCount + 1];

// Plays a sound on the lowest free of the eight voices (dropped when all are busy). To play
// sound n with tag t: playSound(soundTable[n], t, false).
void playSound(const SoundHandle& sound, uint8_t tag, bool loop);
// Ends every voice with this tag.
void stopSound(uint8_t tag);
// True while a voice with this tag plays.
bool isSoundPlaying(uint8_t tag);
