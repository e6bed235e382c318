// The rules of the four game types that run inside the frame routine and the object updates, and
// the end test.
#pragma once

// Game of Tag: the marked worm's clock, every frame.
void tagClockRule();
// Capture the Flag types: flag base 0 or 1 falls, bounces, and takes a flag brought home.
void flagBaseRule(int base);
// A worm touches a flag fragment of the given kind (21 or 22): true when it takes the flag (it
// then carries it, and the caller removes the fragment).
bool flagPickUpRule(int worm, int flagKind);
