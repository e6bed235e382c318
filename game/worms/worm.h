// The worm record: the whole state of one player's worm, and the pixel-exact hit test that every
// projectile, the rope hook and the aiming line use.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

// An array indexed from 1, as the weapon slots (1..5) and the bonus slots (1..99) are numbered.
// It stores exactly N elements, so a record keeps its byte layout.
template <typename T, int N>
struct OneBased {
    T item[N];

    T& operator[](int i) {
        assert(i >= 1 && i <= N);
        return item[i - 1];
    }
    const T& operator[](int i) const {
        assert(i >= 1 && i <= N);
        return item[i - 1];
    }
    static constexpr int size() { return N; }
};

constexpr int slotCount = 5;

// The fields in the order and widths the game has always kept them. The record is not packed:
// the original block laid them out in 170 bytes, but nothing reads the record as bytes, and natural
// alignment lets every field be bound by reference (the tests' comparisons do) without a
// misaligned access.
struct Worm {
    int16_t sightX, sightY;      // end of the aiming line, pixels
    int32_t x, y;                // centre, 16.16
    uint8_t ropeAnchored;
    uint8_t ropeOnWorm;
    int32_t hookX, hookY;        // 16.16
    int32_t hookVX, hookVY;      // 16.16
    int32_t ropePullX, ropePullY;  // velocity change from the rope in this frame, 16.16
    int32_t ropeRestLength;      // 1/16 pixel
    int32_t ropeLength;          // 1/16 pixel
    int32_t vx, vy;              // 16.16, positive vy is downwards
    int32_t lives;
    int32_t frags;
    int32_t flagsCaptured;
    int32_t tagTime;
    int16_t muzzleTimer;         // -1 when no flash
    int16_t shellDelay;
    int16_t respawnTimer;
    uint16_t currentSlot;        // 1..5
    int16_t health;
    int32_t aim;                 // 16.16, integer part indexes directionVectors
    int32_t aimSpeed;            // 16.16
    OneBased<int32_t, slotCount> loadCounter;
    OneBased<uint8_t, slotCount> loaded;
    OneBased<uint16_t, slotCount> slotWeapon;  // weapon id 1..40
    OneBased<int16_t, slotCount> ammo;
    OneBased<int16_t, slotCount> fireDelay;    // a slot fires only while this is below 0
    uint8_t carryingFlag;
    uint8_t killedByEnemy;
    uint8_t sightOnEnemy;
    uint8_t changeHeld;
    uint8_t firing;
    uint8_t alive;
    uint8_t facing;              // 0 = left, 1 = right
    uint8_t ropeOut;
    uint8_t walking;
    uint8_t digReady;
    uint8_t respawnRequested;
    uint8_t controlsFree;
    uint8_t spriteFrame;         // 16x16 sprite last drawn for the worm
    uint8_t blockedUp, blockedRight, blockedDown, blockedLeft;
};

static_assert(std::is_trivially_copyable_v<Worm> && std::is_standard_layout_v<Worm>);

// Worms 0 and 1 are the players; worm 2 stays all zero and stands for "no worm" (itWorm 2).
constexpr int wormCount = 2;
extern Worm worms[3];

// The owner bit of the objects a player creates: set for player 1, clear for player 2.
constexpr uint8_t ownerBit = 0x80;
inline uint8_t ownerBitOf(int worm) { return worm == 0 ? ownerBit : 0; }
// The sound tag of each worm's hurt sound, so one plays at a time per worm.
inline int hurtSoundTag(int worm) { return worm == 0 ? 19 : 20; }

// Pixel position of a worm (the integer part of its 16.16 centre).
inline int wormPixelX(const Worm& w) { return w.x >> 16; }
inline int wormPixelY(const Worm& w) { return w.y >> 16; }

// Every byte of the record becomes 0, then the fields a fresh worm starts with: a random facing
// (one Random(100) draw), full health, all slots loaded, respawn timer 150, slot 1.
void resetWorm(int worm);
// resetWorm for worms 0 and 1 (in that order, so the draws come in that order); worm 2 is zeroed.
void resetWorms();

// The sprite test of wormHitTest, for a point whose square reaches the sprite's counted part.
bool wormSpriteHit(int worm, int radius, int px, int py);

// True when the point (px, py) lies within radius pixels of a solid pixel of the worm's last
// drawn body sprite. A worm that is not alive is never hit. Every object is tested against both
// worms at every step, nearly always far away: only sprite columns 1..13 and rows 0..9 count
// (pixel offsets -6..6 and -5..4 from the worm's centre, the same either way the worm faces), so
// a square that reaches none of them is a miss without looking at the sprite.
inline bool wormHitTest(int worm, int radius, int px, int py) {
    const Worm& w = worms[worm];
    const int dx = px - wormPixelX(w), dy = py - wormPixelY(w);
    // One unsigned comparison an axis: -6 - radius <= dx <= 6 + radius and -5 - radius <= dy <=
    // 4 + radius. (A negative radius lets more through here, but the sprite test of an empty
    // square finds nothing.)
    if (static_cast<unsigned>(dx + 6 + radius) > static_cast<unsigned>(12 + 2 * radius) ||
        static_cast<unsigned>(dy + 5 + radius) > static_cast<unsigned>(9 + 2 * radius))
        return false;
    return wormSpriteHit(worm, radius, px, py);
}
