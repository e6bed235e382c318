#include "game/round/round.h"

uint16_t frameCounter = 0;
int16_t fadeLevel = 0;
uint8_t roundEnding = 0;
uint8_t gameOver = 1;
uint8_t itWorm = 2;
uint8_t itChanged = 0;
FlagBase flagBases[2];
