#include "game/render/frame.h"

int16_t cameraX[viewCount];
int16_t cameraY[viewCount];
int32_t viewShake[viewCount];
uint16_t drawEvery = 1;
