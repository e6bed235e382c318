// The three banks as the builder fills them, slot by slot, and the drawing code that fills them.
#pragma once

#include <map>
#include <string>

#include "picture.h"

namespace gfx {

constexpr int bank16Count = 108, bank7Count = 130, bank4Count = 28;

struct Banks {
    std::map<int, Pic> s16, s7, s4;
    bool ok = true;

    std::map<int, Pic>& bank(int size) { return size == 16 ? s16 : size == 7 ? s7 : s4; }
    // Puts a picture into its slot; a slot filled twice is an error of the sources.
    void put(int n, const Pic& p, const char* what);
};

// Pictures that are better computed than drawn by hand (noise, fire, rock, smoke).
void drawTextures(Banks& b);
void drawRocks(Banks& b);
void drawExplosionStrip(Banks& b);
void drawSmokePuff(Banks& b);
void drawDirtPatches(Banks& b);
void drawSmallFlash(Banks& b);
void drawSparkle(Banks& b);
void drawExpiryPuff(Banks& b);
void drawGasPuff(Banks& b);

// The muzzle flash of aim frame f, placed so that, drawn at the game's offset for that frame, it
// sits just beyond the muzzle (the gun pixel farthest along the aim).
void drawMuzzleFlashes(Banks& b, const Pic guns[7]);

// Aim frames of the worm, facing right: angle of the gun above the horizontal, in turns.
double aimFrameTurns(int f);

}  // namespace gfx
