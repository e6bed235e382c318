// The frame routine of a round: two cameras, two 158x158 arena views, the objects (each pool
// stepped right after its objects are drawn), the worms, the mini map, presentation and the
// per-frame palette step.
#pragma once

#include <cstdint>

#include "common/graphics.h"  // viewSize

constexpr int viewCount = 2;
constexpr int viewOriginX[viewCount] = {0, 160};
constexpr int viewOriginY = 0;
constexpr int cameraMaxX = 346;  // 504 - 158
constexpr int cameraMaxY = 192;  // 350 - 158

// The arena pixel at each view's top-left corner; kept between frames.
extern int16_t cameraX[viewCount];
extern int16_t cameraY[viewCount];
// Shake strength per view, 16.16; only the integer part moves the camera.
extern int32_t viewShake[viewCount];
// A call draws only on frames where frameCounter mod drawEvery is 0 (1..5).
extern uint16_t drawEvery;

// One call per frame of a round (and one when a menu opens over the scene).
void renderFrame();

// The steps of renderFrame, exposed so a test can drive one of them.
bool isDrawFrame();
void moveCamera(int view);
void clampCamera(int view);
void drawMiniMap();
// The offset into a shot's sprites picked from its frame byte (by the weapon's behaviour).
struct WeaponType;
int shotSpriteOffset(const WeaponType& weapon, uint8_t frameByte);
// The aim frame 0..6 of a worm: which of the seven gun angles its sprites show.
struct Worm;
int aimFrame(const Worm& worm);
