// The sound bank in extended memory: GRUBO.SND read into one shared XMS block, and the moves
// between conventional and extended memory.
#pragma once

#include <cstdint>

#include "game/sound/sound.h"

constexpr const char* soundBankFile = "GRUBO.SND";
// The start-up needs more free extended memory than this (in KB) to load the bank.
constexpr uint16_t soundBankMinimumKb = 714;

extern uint16_t sharedXmsHandle;

bool xmsStartup();
uint16_t xmsFreeKB();

// The driver's move service. The program always moves an even number of bytes, as the driver
// requires; a move is cut short at the end of the block instead of touching memory beyond it.
void xmsMoveToExtended(uint16_t handle, uint32_t offset, const void* source, uint32_t length);
void xmsMoveToConventional(void* destination, uint16_t handle, uint32_t offset, uint32_t length);

// Loads sounds 1..30 into the shared block and fills soundTable; a name missing from the bank
// ends the program with exit code 255.
void loadSoundBank();
void freeSoundBank();

// The extended-memory part of the sound start-up: its console lines, the 714 KB guard, exit codes
// 3 and 5, the loading and the start of the mixer.
void extendedMemoryStartup();
