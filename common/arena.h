// The arena: a 504 x 350 grid of palette colour indices in which the colour of a pixel is also its
// material. Both programs keep it in rows handed out by the row allocator below, read and write it
// through the two accessors, and classify its colours through the material sets.
#pragma once

#include <cstdint>

constexpr int arenaWidth = 504;
constexpr int arenaHeight = 350;

// ---------------------------------------------------------------------------------------------
// Row tables

// A table of row starts. Every table handed out by allocRowTable has contiguous rows: row y + 1
// begins exactly `width` bytes after row y, so a bulk copy may step through rows by adding the
// width (copyBlockToFrame relies on it for the arena).
struct RowTable {
    uint8_t** rows = nullptr;
};

// The arena grid of the game (and of the editor).
extern RowTable arena;

constexpr int maxRowTables = 3;

// Forgets every held table (once, at program start).
void resetRowTables();

// Allocates a table of `rows` rows of `width` bytes from the conventional heap. False when three
// tables are already held or the heap cannot give the memory; on failure nothing already taken
// is given back (the program ends right after and releases the heap at once).
bool allocRowTable(RowTable& table, uint16_t width, uint16_t rows);

// Lets go of the most recently allocated table: its references are cleared and the count of held
// tables drops by one. False when no table is held. The heap has no single-block free, so the
// bytes themselves return with the heap release at the end of the program.
bool freeRowTable(RowTable& table);

// How many tables are held now (0..3).
int heldRowTables();

// No bounds check: every caller clips to 0 <= x < 504 and 0 <= y < 350 itself.
inline uint8_t arenaPixel(int x, int y) { return arena.rows[y][x]; }
inline void setArenaPixel(int x, int y, uint8_t colour) { arena.rows[y][x] = colour; }

inline bool isInsideArena(int x, int y) {
    return x >= 0 && x < arenaWidth && y >= 0 && y < arenaHeight;
}

// Copies `width` bytes of each of `rows` rows from the source to the destination, advancing the
// source by `sourceStride` and the destination by 320 (the frame's stride) after each row. The
// copy runs with interrupts masked, as the frame may be read by a handler otherwise.
void copyBlockToFrame(const uint8_t* source, uint16_t sourceStride, uint16_t width, uint16_t rows,
                      uint8_t* destination);

// ---------------------------------------------------------------------------------------------
// Material sets: one bit per colour index; membership is a single bit test.

struct MaterialSet {
    uint8_t bits[32] = {};

    constexpr bool contains(uint8_t colour) const { return (bits[colour >> 3] >> (colour & 7)) & 1; }
    constexpr MaterialSet& add(int colour) {
        bits[colour >> 3] = static_cast<uint8_t>(bits[colour >> 3] | (1 << (colour & 7)));
        return *this;
    }
    constexpr MaterialSet& addRange(int first, int last) {
        for (int c = first; c <= last; ++c) add(c);
        return *this;
    }
    constexpr MaterialSet& addSet(const MaterialSet& other) {
        for (int i = 0; i < 32; ++i) bits[i] = static_cast<uint8_t>(bits[i] | other.bits[i]);
        return *this;
    }
    constexpr int count() const {
        int n = 0;
        for (int c = 0; c < 256; ++c) n += contains(static_cast<uint8_t>(c));
        return n;
    }
};

inline bool inSet(uint8_t colour, const MaterialSet& set) { return set.contains(colour); }

// Diggable terrain; a hole's rim turns it into colour 1.
inline constexpr MaterialSet dirtSet = MaterialSet{}
                                           .add(1)
                                           .addRange(12, 18)
                                           .addRange(55, 58)
                                           .addRange(77, 79)
                                           .addRange(82, 84)
                                           .addRange(88, 90)
                                           .addRange(98, 103)
                                           .addRange(120, 122)
                                           .addRange(176, 180);
// Diggable terrain; a hole's rim turns it into colour 2.
inline constexpr MaterialSet dirt2Set = MaterialSet{}.add(2).addRange(94, 97);
// Terrain that is never dug; placing things needs its absence.
inline constexpr MaterialSet rockSet = MaterialSet{}
                                           .addRange(19, 29)
                                           .addRange(59, 61)
                                           .addRange(85, 87)
                                           .addRange(91, 93)
                                           .addRange(123, 125);
// Pixels a worm may occupy, and the only pixels added dirt is drawn onto.
inline constexpr MaterialSet passableSet =
    MaterialSet{}.add(1).add(2).addRange(77, 79).add(130).addRange(160, 167);
// Background colours that can take a shadow.
inline constexpr MaterialSet litBackgroundSet = MaterialSet{}.addRange(160, 163);
// The worm's own colours, for the hit test against the worm sprites; not an arena material.
inline constexpr MaterialSet wormSolidSet = MaterialSet{}.addRange(30, 38);

// Built from the sets above by buildMaterialUnions, before any arena is built.
extern MaterialSet diggableSet;   // dirt + dirt2: what a hole's interior replaces
extern MaterialSet solidSet;      // dirt + dirt2 + rock: stops shots, casts shadows
extern MaterialSet stampAsIsSet;  // dirt + dirt2 + passable: a 7 x 7 stamp keeps its colour here
void buildMaterialUnions();

// ---------------------------------------------------------------------------------------------
// Shadows: light falls from the upper right. A lit background pixel (160..163) whose caster, the
// pixel three columns right and three rows up, is solid is shown 4 higher (164..167).

constexpr int shadowShift = 4;
constexpr int shadowOffset = 3;
constexpr uint8_t firstLitBackground = 160;
constexpr uint8_t firstShadowedBackground = 164;
constexpr uint8_t lastShadowedBackground = 167;

inline bool isShadowedBackground(uint8_t colour) {
    return colour >= firstShadowedBackground && colour <= lastShadowedBackground;
}

// The shadow state of one pixel given its caster's colour: lit background under a solid caster
// is darkened, shadowed background under anything else is lit again; other colours are kept.
inline uint8_t shadowedColour(uint8_t pixel, uint8_t caster) {
    bool casts = solidSet.contains(caster);
    if (litBackgroundSet.contains(pixel)) return casts ? static_cast<uint8_t>(pixel + shadowShift) : pixel;
    if (isShadowedBackground(pixel) && !casts) return static_cast<uint8_t>(pixel - shadowShift);
    return pixel;
}
