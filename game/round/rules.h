// The rules of the four game types that run inside the frame routine and the object updates, and
// the end test.
#pragma once

// Game of Tag: the marked worm's clock, every frame.
void tagClockRule();
// Capture the Flag types: flag base 0 or 1 falls, bounces, and takes a flag brought home.
void flagBaseRule(int base);
// The flag pick-up rule is takeDroppedFlag (game/weapons/flag_rule.h), asked by the fragments.
#include "game/weapons/flag_rule.h"
