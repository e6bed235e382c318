// The first steps of the arena generator: the dirt background, the blended patches and the
// stamps. The level editor builds its fresh arenas with exactly these steps, so they live apart
// from the rest of the generator and depend only on the shared code.
#pragma once

// Every pixel becomes dirt 12..18: each one the mean of its left and upper neighbours and a fresh
// draw, so the noise runs in soft diagonal streaks.
void generateDirtBackground();

// Up to 99 of the patch sprites 69..72 laid over the dirt; over the light dirt 176..180 a patch
// pixel is averaged with what lies there, so the patches blend into each other.
void blendPatches();

// Up to 14 of the stamp sprites 56..59 copied in unchanged.
void placeStamps();

// The three steps above in order, drawing from the random generator as it stands.
void generateBackground();
