// Arena files as the editor reads and writes them. It always writes the raw form the game loads
// (350 rows of 504 bytes). It also reads a compact form that keeps only a seed and the edits: the
// background is grown again from the seed, then the hole points and stones are put back in order,
// so the same file always gives the same arena.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

constexpr int maxHolePoints = 6000;
constexpr int maxStones = 4000;

// The records exactly as the compact file holds them (16-bit little-endian fields).
#pragma pack(push, 1)
struct HolePoint {
    int16_t x, y;
};
struct StonePoint {
    int16_t x, y;
    uint8_t stone;
};
#pragma pack(pop)
static_assert(sizeof(HolePoint) == 4 && sizeof(StonePoint) == 5);

// The seed the background was grown from and the lists of a compact file.
struct SeedRecord {
    uint32_t seed = 0;
    uint16_t holeCount = 0;
    uint16_t stoneCount = 0;
    HolePoint* holes = nullptr;    // room for maxHolePoints
    StonePoint* stones = nullptr;  // room for maxStones
};
extern SeedRecord seedRecord;

// The compact form's first 12 bytes: a length byte and the text.
constexpr char compactSignature[12] = {11, 'G', 'r', 'u', 'b', 'o', ' ', 'L', 'e', 'v', 'e', 'l'};
constexpr uint32_t compactHeaderBytes = 20;
constexpr uint32_t rawLevelBytes = 504 * 350;

// The file an arena name stands for.
std::string levelFileName(const std::string& name);

// The background steps of the generator grown from the seed, with no edits on it.
void growBackground(uint32_t seed);
// A fresh arena: a seed from the clock, empty lists, and the background grown from it.
void freshArena();
// Grows the background from seedRecord and puts its holes and stones back in order.
void rebuildFromSeedRecord();

enum class LoadResult {
    missing,  // no such file: nothing changed
    raw,      // the rows the file holds replaced the arena's
    compact,  // rebuilt from the file's seed and lists
    // A compact file whose counts exceed the lists (6000 points, 4000 stones), that ends before
    // its lists do, or that names a stone beyond the table: it is checked whole before anything
    // is touched, so the arena, the seed and the lists stay as they were.
    refused,
};
LoadResult loadLevel(const std::string& name);

// Writes the raw form. False, with the reason and nothing written, when the file cannot be
// written or must not be replaced (the old file stands).
bool saveLevel(const std::string& name, std::string& why);

}  // namespace editor
