// The mixer: eight voices summed block by block into the half of the output buffer the card has
// just played.
//
// Threads: playSound, stopSound and isSoundPlaying run on the main flow; retireVoices and
// mixBlock run in the card's interrupt, which may be another thread (the window back end's audio
// thread). Neither side takes a lock. Each voice has one atomic state word: 0 when free, else a
// generation number (new for every playSound) in the high half and the play position in the low
// half. The main flow writes a voice's fields only while the voice is free and publishes them
// with a release store of a new generation; the interrupt reads them after an acquire load and
// checks that the word has not changed, so it never mixes a half-written voice. A stop clears the
// word first (the interrupt's next look finds it free) and the fields after it. The interrupt
// moves a position forward or frees a finished voice only by a compare-and-swap on the word it
// read, so it can never undo a stop or touch a voice that was played again in between.
#pragma once

#include <cstdint>

#include "game/sound/sound.h"

constexpr int voiceCount = 8;
constexpr int blockSamples = 512;

// Physical address of half 1 of the output buffer (half 2 follows it), for the DMA controller.
extern uint32_t outputPhysical;
// The half that receives the next mixed block: 1 or 2.
extern uint8_t currentHalf;
// The sum of the voices for one block.
extern int16_t accumulator[blockSamples];

// Which part of the allocated output block to use: 0, or the second part (2048 bytes on for
// 16-bit output, 1024 on for 8-bit) when the first might cross a DMA page boundary.
uint32_t outputBufferOffset(uint32_t physical, bool use16Bit);

void startMixer();
void stopMixer();

// Interrupt-time steps.
void retireVoices();
void mixBlock();
void writeBlock();
void switchHalf();

// The output buffer as the card reads it: two halves of 512 samples.
const uint8_t* outputBuffer();
