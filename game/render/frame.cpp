/*
 * Runs one frame of the round: it places the cameras, draws the picture into frameBuffer and, in
 * the same walk over each pool, moves the objects on. A pass draws an object where it stands
 * before calling its update, and the updates run whether or not the frame is drawn. The flag
 * drawing tells the passes which case applies, and renderFrame sets it first. The cameras must be
 * settled before the passes, which turn arena positions into view positions by subtracting cameraX
 * and cameraY. The finished buffer is then copied to the screen as a whole.
 */
#include "game/render/frame.h"

#include <cstring>

#include "common/arena.h"
#include "common/fixed.h"
#include "common/graphics.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/render/palette.h"
#include "game/render/status.h"
#include "game/round/round.h"
#include "game/round/rules.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/pool_index.h"
#include "game/weapons/pools.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

// The arena pixel at each view's top left corner. moveCamera ends with it clamped, and
// copyArenaWindow relies on that, as it indexes the arena with it unchecked.
int16_t cameraX[viewCount];
int16_t cameraY[viewCount];
// Shake strength in 16.16. Only the whole part counts, so anything below 1.0 leaves the view
// still.
int32_t viewShake[viewCount];
uint16_t drawEvery = 1;

namespace {

// The worm is drawn this far from its view's left and top edges.
constexpr int cameraLead = 80;
constexpr int waitingGlideSteps = 4;
constexpr uint8_t shadowLow = 160, shadowHigh = 163, shadowDelta = 4;
constexpr uint8_t behindLow = 160, behindHigh = 167;
constexpr int bonusBlinkTimer = 220;
constexpr int laserWeapon = 29;
constexpr int muzzleFlashSprite = 9;
constexpr int bodySprite = 16;
// First body sprite for each quarter of the walk cycle. The aim frame 0..6 is added, so each entry
// stands for seven consecutive sprites, such as 23..29.
constexpr int walkPhaseSprites[4] = {16, 23, 16, 30};
constexpr int baseSprite = 80;
constexpr int hookSprite = 84;
constexpr int markerSprite = 43, markerOnEnemySprite = 44;
constexpr int miniMapX = 134, miniMapY = 162;
constexpr int miniMapColumns = 51, miniMapRows = 35;
constexpr uint8_t miniMapDot[2] = {129, 133};

struct MuzzleOffset {
    int8_t dxLeft, dxRight, dy;
};
// Indexed by aimFrame and measured from the top left corner of the worm's sprite, with one x
// offset for each facing.
constexpr MuzzleOffset muzzleOffsets[7] = {
    {-3, 3, 1}, {-4, 4, 0}, {-4, 4, -2}, {-4, 4, -4}, {-3, 3, -5}, {-2, 2, -6}, {0, 0, -6},
};

bool drawing = false;          // this call is a draw frame
int32_t markerX[viewCount];    // aim marker of each worm in its own view, 16.16
int32_t markerY[viewCount];

// Objects can fly far from the arena; keep their view coordinates from wrapping back into sight.
int16_t viewCoord(int v) { return static_cast<int16_t>(v < -30000 ? -30000 : v > 30000 ? 30000 : v); }

// Both views start on row 0 of the frame and share its stride, so only the column differs.
uint8_t* viewport(int view) { return frameBuffer + viewOriginX[view]; }

int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// An object's images in one view, at view coordinates in full int. Most objects of a busy frame
// are out of sight in a view: the test the blit would make first is made here, which spares the
// call, and an image in sight lies within a few pixels of the view, so its coordinates need no
// clamping to 16 bits.
void spriteInView(int view, int x, int y, int width, int height, const uint8_t* image) {
    if (imageTouchesView(x, y, width, height))
        blitSprite(int16_t(x), int16_t(y), uint8_t(width), uint8_t(height), viewport(view), image);
}

void shadowInView(int view, int x, int y, int width, int height, const uint8_t* image) {
    if (imageTouchesView(x, y, width, height))
        blitShadow(int16_t(x), int16_t(y), uint8_t(width), uint8_t(height), shadowLow, shadowHigh, shadowDelta,
                   viewport(view), image);
}

// A single pixel and its shadow in both views, for the objects drawn as dots (one call an object:
// the blood drops alone are hundreds).
void dotInViews(int px, int py, uint8_t colour, bool shadow) {
    for (int v = 0; v < viewCount; ++v) {
        // The differences stay in full int until insideView has accepted them, so a far object
        // cannot wrap into the view. The shadow is tested on its own and may be visible when its
        // dot is not.
        const int x = px - cameraX[v], y = py - cameraY[v];
        if (insideView(x, y)) putViewPixel(int16_t(x), int16_t(y), colour, viewport(v));
        if (shadow && insideView(x - 3, y + 3)) shadowViewPixel(int16_t(x - 3), int16_t(y + 3), viewport(v));
    }
}

// Returns 0 for a slot outside 1..slotCount or a weapon number above the table, so callers can
// index weaponTable with the result. Callers that need a real weapon test for 0.
int currentWeapon(const Worm& w) {
    if (w.currentSlot < 1 || w.currentSlot > slotCount) return 0;
    int weapon = w.slotWeapon[w.currentSlot];
    return weapon <= weaponCount ? weapon : 0;
}

// Weapon names written with the 4x4 capitals; spaces keep their place.
void drawSmallLabel(uint8_t* view, const char* text, int firstX, int y) {
    // Counting from 1 puts the first letter at firstX + 4. Callers allow for that when they centre
    // a name.
    for (int k = 1; text[k - 1] != 0; ++k) {
        int letter = static_cast<unsigned char>(text[k - 1]) - 'A';
        if (letter < 0 || letter >= sprites4Count) continue;
        if (imageTouchesView(firstX + 4 * k, y, 4, 4))
            blitSprite(int16_t(firstX + 4 * k), int16_t(y), 4, 4, view, sprite4(letter));
    }
}

// An object's label, centred over its pixel position, in both views; a view it cannot reach
// (letter k lies at firstX + 4k, 4 x 4 pixels) is not walked at all.
void drawObjectLabel(const char* text, int x, int y) {
    int n = static_cast<int>(std::strlen(text));
    for (int v = 0; v < viewCount; ++v) {
        // Five letters at view column 100 give firstX 88, so the letters take columns 92..111. The
        // sight test below therefore starts at firstX + 4 and is 4 * n wide.
        int firstX = x - cameraX[v] - 2 * n - 2, top = y - cameraY[v] - 10;
        if (imageTouchesView(firstX + 4, top, 4 * n, 4)) drawSmallLabel(viewport(v), text, firstX, top);
    }
}

// Moves one pixel and stops on the target, so repeated calls cannot overshoot or jitter around it.
void glideToward(int16_t& camera, int target) {
    if (camera < target) ++camera;
    else if (camera > target) --camera;
}

// The frame is cleared only where the views leave it: both views are copied whole from the
// arena right after, on every frame that is drawn.
static_assert(viewOriginX[0] + viewSize <= viewOriginX[1] && viewOriginX[1] + viewSize <= frameWidth);
void clearAroundViews() {
    for (int y = 0; y < viewSize; ++y) {
        uint8_t* row = frameBuffer + y * frameWidth;
        int x = 0;
        for (int v = 0; v < viewCount; ++v) {
            // The length must not be negative, as it would turn into a huge size_t. The assertion
            // above guarantees this by keeping the views in order and apart.
            std::memset(row + x, 0, size_t(viewOriginX[v] - x));
            x = viewOriginX[v] + viewSize;
        }
        std::memset(row + x, 0, size_t(frameWidth - x));
    }
    std::memset(frameBuffer + viewSize * frameWidth, 0, size_t((frameHeight - viewSize) * frameWidth));
}

void copyArenaWindow(int view) {
    // Read straight from arena memory without a bounds check, so clampCamera must have run since
    // the camera last moved. The two blocks, rows 0..99 and the rest, have to meet at row 100 in
    // both source and destination.
    const uint8_t* source = arena.rows[cameraY[view]] + cameraX[view];
    uint8_t* destination = viewport(view);
    copyBlockToFrame(source, arenaWidth, viewSize, 100, destination);
    copyBlockToFrame(arena.rows[cameraY[view] + 100] + cameraX[view], arenaWidth, viewSize, viewSize - 100,
                     destination + 100 * frameWidth);
}

void drawFlagBases() {
    for (int b = 0; b < 2; ++b) {
        FlagBase& base = flagBases[b];
        if (!base.active) continue;
        if (drawing) {
            const uint8_t* sprite = sprite16(baseSprite + b);
            for (int v = 0; v < viewCount; ++v) {
                // The base's x is in whole pixels but its y is 16.16. These blits have no sight
                // test before them, so the coordinates go through viewCoord.
                int x = base.x - cameraX[v], y = fixedInt(base.y) - cameraY[v];
                blitSprite(viewCoord(x - 7), viewCoord(y - 7), 16, 16, viewport(v), sprite);
                if (options.shadows)
                    blitShadow(viewCoord(x - 10), viewCoord(y - 4), 16, 16, shadowLow, shadowHigh, shadowDelta,
                               viewport(v), sprite);
            }
        }
        // The rule of an active base runs on undrawn frames too, so this function must be called
        // every frame despite its name.
        flagBaseRule(b);
    }
}

void bonusPass() {
    // Bonus slots count from 1. Slots above the option's limit are neither drawn nor updated,
    // whatever they hold.
    int last = options.maxBonuses > bonusSlots ? bonusSlots : options.maxBonuses;
    for (int i = 1; i <= last; ++i) {
        const Bonus& b = bonuses[i];
        if (b.kind == 0) continue;
        // At a timer of 220 or less the bonus shows only on frames 2 and 3 of every four, and so
        // blinks. An unknown kind is not drawn but is still updated.
        if (drawing && b.kind <= bonusKindCount && (b.timer > bonusBlinkTimer || frameCounter % 4 >= 2)) {
            const uint8_t* sprite = sprite7(bonusTable[b.kind].sprite);
            int by = fixedInt(b.y);
            for (int v = 0; v < viewCount; ++v) {
                int x = b.x - cameraX[v], y = by - cameraY[v];
                spriteInView(v, x - 3, y - 3, 7, 7, sprite);
                if (options.shadows) shadowInView(v, x - 5, y, 7, 7, sprite);
            }
            if (b.kind == bonusWeapon && options.namesOnBonuses && b.weapon >= 1 && b.weapon <= weaponCount)
                drawObjectLabel(weaponNames[b.weapon], b.x, by);
        }
        updateBonus(i);
    }
}

void explosionPass() {
    for (int i = 0; i < explosionBook.end; ++i) {
        Explosion& e = explosions[i];
        if (e.type == 0) continue;
        int kind = typeKind(e.type);
        // A kind beyond the table uses entry 0, so the timing below still has a row to read.
        const ExplosionType& k = explosionTable[kind <= explosionKindCount ? kind : 0];
        if (drawing) {
            int spriteNumber = k.firstSprite + e.frame;
            // An animation that runs outside the sprite bank draws nothing, yet its timer goes on.
            if (spriteNumber >= 0 && spriteNumber < sprites16Count) {
                const uint8_t* sprite = sprite16(spriteNumber);
                for (int v = 0; v < viewCount; ++v) {
                    int x = e.x - cameraX[v], y = e.y - cameraY[v];
                    if (imageTouchesView(x, y, 16, 16))
                        blitBehind(int16_t(x), int16_t(y), 16, 16, behindLow, behindHigh, viewport(v), sprite);
                    if (options.shadows && !k.noShadow) shadowInView(v, x - 3, y + 3, 16, 16, sprite);
                }
            }
        }
        --e.frameTimer;
        // The timer has to pass below zero, so an image lasts frameDelay + 1 calls: a delay of 2
        // counts 1, 0, -1 and changes on the third. lastFrame is itself shown, and the slot is
        // freed only after it.
        if (e.frameTimer < 0) {
            e.frameTimer = static_cast<int8_t>(k.frameDelay);
            ++e.frame;
            if (e.frame > k.lastFrame) {
                e.type = 0;
                slotFreed(explosionBook, i);
            }
        }
    }
    trimSlotEnd(explosions, explosionBook, [](const Explosion& e) { return e.type == 0; });
}

void shotPass() {
    // The end is read again at every slot: a slot above the end taken on the way is visited, as
    // a pass over the whole pool would.
    for (int i = 0; i < shotBook.end; ++i) {
        Shot& s = shots[i];
        if (s.type == 0) continue;
        int weapon = typeKind(s.type);
        if (drawing && weapon <= weaponCount) {
            const WeaponType& w = weaponTable[weapon];
            int px = fixedInt(s.x), py = fixedInt(s.y);
            bool shadow = options.shadows && w.castsShadow;
            // Sprite 0 is a real image here. With a negative sprite the shot is a dot and its
            // frame is the dot's colour, 0 meaning none.
            if (w.sprite >= 0) {
                int spriteNumber = w.sprite + shotSpriteOffset(w, s.frame);
                if (spriteNumber < sprites7Count) {
                    const uint8_t* sprite = sprite7(spriteNumber);
                    int sx = px - 3, sy = py - 3;
                    for (int v = 0; v < viewCount; ++v) {
                        // The shadow goes in before the image, so the image covers it where they
                        // overlap.
                        if (shadow) shadowInView(v, sx - 3 - cameraX[v], py - cameraY[v], 7, 7, sprite);
                        spriteInView(v, sx - cameraX[v], sy - cameraY[v], 7, 7, sprite);
                    }
                }
            } else if (s.frame > 0) {
                dotInViews(px, py, s.frame, shadow);
            }
            // A bonus trap still looking like a weapon bonus wears a weapon's name too.
            if (weapon == bonusTrapWeapon && s.frame == 0 && options.namesOnBonuses)
                drawObjectLabel(weaponNames[(i % weaponCount) + 1], px, py);
        }
        // Called for every live shot, drawn or not. The update may change or free the slot, so
        // nothing after it reads s.
        updateShot(i);
    }
    trimSlotEnd(shots, shotBook, [](const Shot& s) { return s.type == 0; });
}

void fragmentPass() {
    for (int i = 0; i < fragmentBook.end; ++i) {
        Fragment& f = fragments[i];
        if (f.type == 0) continue;
        int kind = typeKind(f.type);
        if (drawing && kind <= fragmentKindCount) {
            const FragmentType& k = fragmentTable[kind];
            int px = fixedInt(f.x), py = fixedInt(f.y);
            // Unlike for shots, sprite 0 means a dot here, and dot colours 0 and 1 draw nothing.
            if (k.sprite > 0) {
                int spriteNumber = k.sprite + f.frame;
                if (spriteNumber < sprites7Count) {
                    const uint8_t* sprite = sprite7(spriteNumber);
                    bool flag = kind == fragmentFirstWormFlag || kind == fragmentSecondWormFlag;
                    // A worm flag sits three pixels further right and two higher than other
                    // fragments. Its shadow is taken from py, not sy, so it stays at the usual
                    // height.
                    int sx = flag ? px : px - 3, sy = flag ? py - 5 : py - 3;
                    for (int v = 0; v < viewCount; ++v) {
                        if (options.shadows) shadowInView(v, sx - 3 - cameraX[v], py - cameraY[v], 7, 7, sprite);
                        spriteInView(v, sx - cameraX[v], sy - cameraY[v], 7, 7, sprite);
                    }
                }
            } else if (f.frame > 1) {
                dotInViews(px, py, f.frame, options.shadows);
            }
        }
        updateFragment(i);
    }
    trimSlotEnd(fragments, fragmentBook, [](const Fragment& f) { return f.type == 0; });
}

void computeAimMarkers() {
    for (int e = 0; e < wormCount; ++e) {
        const Worm& w = worms[e];
        // The mask keeps the index within 0..127 for any aim. The marker lies 16 times the
        // direction vector from the worm: with a vector of 1.0 in x, a worm at view column 80 has
        // its marker at 80 - 1 + 16 = 95.
        const DirectionVector& d = directionVectors[fixedInt(w.aim) & 127];
        markerX[e] = wrapAdd(toFixed(wormPixelX(w) - 1 - cameraX[e]), wrapMul(16, d.x));
        markerY[e] = wrapAdd(toFixed(wormPixelY(w) - 2 - cameraY[e]), wrapMul(16, d.y));
    }
}

}  // namespace

// A direction for steered and self-propelled shots (16 and 13 sprites round the circle), the
// animation frame otherwise.
int shotSpriteOffset(const WeaponType& w, uint8_t b) {
    if (w.behaviour == behaviourSteerable) {
        // Adding 4 rounds to the nearest of 16 steps of 8: 20 gives 3, and 124 gives 16, which
        // wraps to image 0.
        int f = (b + 4) / 8;
        return f > 15 ? f - 16 : f;
    }
    if (w.behaviour == behaviourSelfPropelled) {
        // Skipping one value above 64 makes the middle image symmetric: 60..68 all give 6, while
        // 59 gives 5 and 69 gives 7. The clamp holds both ends to the 13 images.
        int a = b > 64 ? b - 1 : b;
        return clampInt((a - 12) / 8, 0, 12);
    }
    return b;
}

// Facing right uses a range 49 higher and counts backwards, so mirrored aims share a frame: 32
// facing left and 96 facing right both give 2. The result is always 0..6, which muzzleOffsets and
// the sprite sums rely on.
int aimFrame(const Worm& w) {
    int a = fixedInt(w.aim);
    int f = clampInt((a - 12 - (w.facing ? 49 : 0)) / 8, 0, 6);
    return w.facing ? 6 - f : f;
}

namespace {

void drawWorm(int view, int worm) {
    Worm& w = worms[worm];
    uint8_t* vp = viewport(view);
    // The top left corner of the 16-pixel sprite. The point (wx + 7, wy + 4), where the sight
    // lines and the rope end, is the worm's own column, one row above its position.
    int wx = wormPixelX(w) - cameraX[view] - 7;
    int wy = wormPixelY(w) - cameraY[view] - 5;
    int f = aimFrame(w);
    int weapon = currentWeapon(w);
    const WeaponType& wt = weaponTable[weapon];

    // The slot is checked again before it indexes loaded, because currentWeapon returns 0 for a
    // bad slot without correcting it.
    if (w.currentSlot >= 1 && w.currentSlot <= slotCount && w.loaded[w.currentSlot]) {
        int16_t sx = viewCoord(w.sightX - cameraX[view]), sy = viewCoord(w.sightY - cameraY[view]);
        if (wt.laserSight) drawSparkLine(sx, sy, viewCoord(wx + 7), viewCoord(wy + 4), vp);
        if (weapon == laserWeapon && actionHeld(worm, actionFire))
            drawLine(sx, sy, viewCoord(wx + 7), viewCoord(wy + 4), wt.colour, vp);
    }

    if (w.ropeOut) {
        int hx = fixedInt(w.hookX) - cameraX[view], hy = fixedInt(w.hookY) - cameraY[view];
        const uint8_t* hook = sprite16(hookSprite);
        drawRopeLine(viewCoord(hx), viewCoord(hy), viewCoord(wx + 7), viewCoord(wy + 4), vp);
        blitSprite(viewCoord(hx - 1), viewCoord(hy - 1), 16, 3, vp, hook);
        if (options.shadows) {
            shadowLine(viewCoord(hx - 3), viewCoord(hy + 3), viewCoord(wx + 4), viewCoord(wy + 7), vp);
            blitShadow(viewCoord(hx - 4), viewCoord(hy + 2), 16, 3, shadowLow, shadowHigh, shadowDelta, vp, hook);
        }
    }

    if (wt.muzzleFlashTime > 0 && w.firing) {
        const MuzzleOffset& m = muzzleOffsets[f];
        int dx = w.facing ? m.dxRight : m.dxLeft;
        drawMuzzleFlash(viewCoord(wx + dx), viewCoord(wy + m.dy), sprite16(muzzleFlashSprite + f), vp, w.facing,
                        static_cast<uint8_t>(w.muzzleTimer / 2));
    }

    // Each walk phase lasts eight frames: frame 45 is 13 into the cycle, phase 1, so aim frame 2
    // gives sprite 25. The body comes after the lines, rope and flash and covers them where they
    // meet.
    int body = (w.walking ? walkPhaseSprites[(frameCounter % 32) / 8] : bodySprite) + f;
    // Stored in the worm as a side effect, so it changes only on drawn frames.
    w.spriteFrame = static_cast<uint8_t>(body);
    drawWormSprite(viewCoord(wx), viewCoord(wy), sprite16(body), vp, w.facing, static_cast<uint8_t>(worm));
    if (options.shadows) shadowWormSprite(viewCoord(wx - 3), viewCoord(wy + 3), sprite16(body), vp, w.facing);
}

// Each player's own worm is drawn last in his own view, with its aim marker and, while Change is
// held, the name of its weapon.
void drawWorms() {
    for (int view = 0; view < viewCount; ++view) {
        int own = view, other = 1 - view;
        // The other worm is drawn first, even when this view's own worm is dead and the rest is
        // skipped.
        if (worms[other].alive) drawWorm(view, other);
        if (!worms[own].alive) continue;
        drawWorm(view, own);
        const Worm& w = worms[own];
        const uint8_t* marker = sprite7(w.sightOnEnemy ? markerOnEnemySprite : markerSprite);
        blitSprite(viewCoord(fixedInt(markerX[own])), viewCoord(fixedInt(markerY[own])), 7, 3, viewport(view), marker);
        if (actionHeld(own, actionChange)) {
            int weapon = currentWeapon(w);
            if (weapon == 0) continue;
            const char* name = weaponNames[weapon];
            int n = static_cast<int>(std::strlen(name));
            int wx = wormPixelX(w) - cameraX[view] - 7, wy = wormPixelY(w) - cameraY[view] - 5;
            // The letters begin at wx + 8 - 2 * n, so the name is centred on wx + 8, the middle of
            // the sprite.
            drawSmallLabel(viewport(view), name, wx + 4 - 2 * n, wy - 5);
        }
    }
}

void bloodPass() {
    for (int i = 0; i < bloodDropBook.end; ++i) {
        const BloodDrop& b = bloodDrops[i];
        // Colour 0 marks a free slot, as type 0 does in the other pools. The predicate given to
        // trimSlotEnd below must agree with this test.
        if (b.colour == 0) continue;
        if (drawing) {
            dotInViews(fixedInt(b.x), fixedInt(b.y), b.colour, options.shadows);
        }
        updateBloodDrop(i);
    }
    trimSlotEnd(bloodDrops, bloodDropBook, [](const BloodDrop& b) { return b.colour == 0; });
}

}  // namespace

// A drawEvery of 3 draws frames 0, 3, 6 and so on. Zero counts as 1, which avoids a division by
// zero.
bool isDrawFrame() { return frameCounter % (drawEvery == 0 ? 1 : drawEvery) == 0; }

void clampCamera(int view) {
    cameraX[view] = static_cast<int16_t>(clampInt(cameraX[view], 0, cameraMaxX));
    cameraY[view] = static_cast<int16_t>(clampInt(cameraY[view], 0, cameraMaxY));
}

void moveCamera(int view) {
    const Worm& w = worms[view];
    int targetX = wormPixelX(w) - cameraLead, targetY = wormPixelY(w) - cameraLead;
    // With the respawn timer run out, the camera jumps with a living worm and glides after one
    // that is not alive. While the timer runs it stays on a worm without health; with health left
    // it does not move.
    if (w.respawnTimer <= 0) {
        if (w.alive) {
            // Limited to 16 bits before the cast, so a far target cannot wrap to the opposite
            // side. clampCamera then brings it into the arena.
            cameraX[view] = static_cast<int16_t>(clampInt(targetX, -32768, 32767));
            cameraY[view] = static_cast<int16_t>(clampInt(targetY, -32768, 32767));
            // The player watches his own guided shots while they fly.
            int weapon = currentWeapon(w);
            if (weapon != 0 && weaponTable[weapon].behaviour == behaviourSteerable) {
                uint8_t owner = ownerBitOf(view);
                int32_t sumX = 0, sumY = 0, count = 0;
                for (int i = 0; i < shotBook.end; ++i) {
                    const Shot& s = shots[i];
                    // The type byte holds both kind and owner, so both are compared: only this
                    // player's shots of the selected weapon count.
                    if (s.type == 0 || typeKind(s.type) != weapon || (s.type & typeOwnerMask) != owner) continue;
                    sumX = wrapAdd(sumX, fixedInt(s.x));
                    sumY = wrapAdd(sumY, fixedInt(s.y));
                    ++count;
                }
                if (count > 0) {
                    // The view follows the mean position: shots at x 100 and 200 put the camera at
                    // 150 - 80 = 70. The test on count keeps the division from dividing by zero.
                    cameraX[view] = static_cast<int16_t>(clampInt(sumX / count - cameraLead, -32768, 32767));
                    cameraY[view] = static_cast<int16_t>(clampInt(sumY / count - cameraLead, -32768, 32767));
                }
            }
        } else {
            // Four single steps for each axis, so the view moves at most four pixels a frame each
            // way.
            for (int step = 0; step < waitingGlideSteps; ++step) {
                glideToward(cameraX[view], targetX);
                glideToward(cameraY[view], targetY);
            }
        }
    } else if (w.health <= 0) {
        cameraX[view] = static_cast<int16_t>(clampInt(targetX, -32768, 32767));
        cameraY[view] = static_cast<int16_t>(clampInt(targetY, -32768, 32767));
    }
    clampCamera(view);
    int shake = fixedInt(viewShake[view]);
    if (shake > 0) {
        // Subtracting shake lets the push go either way: with shake 3, a draw of 0 moves the view
        // three pixels up and a draw of 5 two pixels down. The y draw comes before the x draw, so
        // swapping them would hand the same random numbers to different axes.
        int r1 = static_cast<int>(Random(2 * shake));
        cameraY[view] = static_cast<int16_t>(cameraY[view] + r1 - shake);
        int r2 = static_cast<int>(Random(2 * shake));
        cameraX[view] = static_cast<int16_t>(cameraX[view] + r2 - shake);
        // The push can leave the arena again, so the clamp is repeated before the window is
        // copied.
        clampCamera(view);
    }
}

void drawMiniMap() {
    // Row by row, so each arena row sampled is read once from left to right. The last sample
    // column would lie past the arena's edge; it shows the edge column. The other columns are
    // unrolled: a load and a store each, at fixed offsets.
    static_assert(5 + 10 * (miniMapColumns - 2) < arenaWidth && 5 + 10 * (miniMapColumns - 1) >= arenaWidth);
    for (int r = 0; r < miniMapRows; ++r) {
        // Each dot stands for 10 x 10 arena pixels and takes the colour at offset 5, close to the
        // middle of its cell.
        const uint8_t* row = arena.rows[5 + 10 * r];
        uint8_t* dot = frameBuffer + (miniMapY + r) * frameWidth + miniMapX;
#pragma GCC unroll 64
        for (int c = 0; c < miniMapColumns - 1; ++c) dot[c] = row[5 + 10 * c];
        dot[miniMapColumns - 1] = row[arenaWidth - 1];
    }
    for (int e = 0; e < wormCount; ++e) {
        const Worm& w = worms[e];
        if (!w.alive) continue;
        // Clamped before the division, so a worm outside the arena is marked on the map's edge. A
        // worm at (237, 120) lands on map cell (23, 12), frame pixel (157, 174).
        int x = clampInt(wormPixelX(w), 0, arenaWidth - 1), y = clampInt(wormPixelY(w), 0, arenaHeight - 1);
        frameBuffer[(miniMapY + y / 10) * frameWidth + miniMapX + x / 10] = miniMapDot[e];
    }
}

void renderFrame() {
    drawing = isDrawFrame();
    if (drawing) clearAroundViews();
    for (int view = 0; view < viewCount; ++view) {
        // Runs on skipped frames too, so the camera's speed and the random numbers its shake takes
        // do not depend on drawEvery.
        moveCamera(view);
        if (drawing) {
            copyArenaWindow(view);
            drawStatusColumn(view);
        }
    }
    if (options.gameType == gameOfTag) {
        if (drawing) drawTagClocks();
        // The rule is outside the drawing test, so the tag clocks keep time on frames that are not
        // drawn.
        tagClockRule();
    } else if (options.gameType == gameCaptureTheFlag || options.gameType == gameSimpleCtf) {
        drawFlagBases();
        drawCarriedFlagIcons();
    }
    drawMessages();
    bonusPass();
    explosionPass();
    shotPass();
    fragmentPass();
    // Taken after the updates above and just before the worms are drawn. It also runs on undrawn
    // frames, so the stored markers stay current.
    computeAimMarkers();
    if (drawing) drawWorms();
    // Follows the worms, so blood drops lie over them.
    bloodPass();
    if (drawing && options.showMap) drawMiniMap();
    // With sync on, the wait comes before the copy; without it, the frame is presented after the
    // copy. A skipped frame does neither, but the buffer is still copied.
    if (drawing && options.screenSync) waitRetrace();
    copyFullFrame(frameBuffer, platform::graphicsPage());
    if (drawing && !options.screenSync) platform::presentWithoutRetrace();
    paletteFrameStep(frameCounter, fadeLevel);
    if (checkPoolIndexesEveryFrame) checkPoolIndexes();
}

namespace {
// The aim markers glide from frame to frame: part of a round's state.
[[gnu::constructor]] void keepMarkersInRoundState() {
    // The constructor attribute runs this before main, so both arrays are registered before a
    // round can start.
    platform::keepInRoundState("the aim markers' x", markerX);
    platform::keepInRoundState("the aim markers' y", markerY);
}
}  // namespace
