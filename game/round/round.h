// The round: its loop, the state that lives across a resume, and the game-type state (who is
// "it", the flag bases) that the rules read and write.
#pragma once

#include <cstdint>

// Frames of the current game: 0 at a new game, +1 at the start of every frame, kept on a resume.
extern uint16_t frameCounter;
// 0..32: the palette brightness in 32nds the frame routine applies; 33 and above leave the palette
// alone. The loop runs while this is not 0.
extern int16_t fadeLevel;
// The round is closing; fadeLevel counts down.
extern uint8_t roundEnding;
// 1 = nothing to resume (the round ended by its rule); 0 = left with Esc.
extern uint8_t gameOver;

// 0 or 1: the worm that died last; 2: none yet (program start and every new game).
extern uint8_t itWorm;
// The last death changed itWorm.
extern uint8_t itChanged;

struct FlagBase {
    uint8_t active;
    int16_t x;   // pixels
    int32_t y;   // 16.16
    int32_t vy;  // 16.16, pixels per frame
};

// Index 0 is worm 0's home, 1 worm 1's.
extern FlagBase flagBases[2];

// Round loop constants.
constexpr int bonusChance = 550;          // one bonus spawn try in 550 frames
constexpr int32_t shakeDecay = 4000;      // 16.16 per frame
constexpr int16_t fadeInCeiling = 33;
constexpr int16_t fullLevel = 180;
constexpr int16_t escapeFadeLevel = 31;
constexpr uint8_t escapeKey = 1;

// Plays one round: prepares the arena and the worms (and, for a new game, the flags, cameras,
// weapon selection, lives and frame count), then runs the frame loop until the fade has ended.
void runRound(bool newGame);

// Everything before the first frame: the round-start shadows, the black palette, and for a new
// game the flags, cameras, weapon selection, lives and frame count; runRound calls it.
void beginRound(bool newGame);
// The frame loop alone, for a round already prepared; runRound calls it.
void runFrameLoop(bool resumed);
// One frame of the loop (steps 1..9); returns false when the loop is over.
bool runOneFrame(bool resumed);

// The end test of the game type, asked every frame.
bool isRoundOver();

// The round-start shadow pass: cast every shadow of columns 0..500, rows 3..349 when shadows are
// on, remove them all when off.
void applyRoundShadows(bool shadowsOn);
