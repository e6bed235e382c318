#include "editor/level_file.h"

#include <cstring>
#include <vector>

#include "common/arena.h"
#include "common/random.h"
#include "editor/tools.h"
#include "game/arena/background.h"
#include "platform/pc/platform.h"

namespace editor {

SeedRecord seedRecord;

namespace {

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The compact form after its signature: the seed, the two counts and the lists. The whole file is
// checked before anything is touched, so a broken one leaves the arena and the lists as they were.
LoadResult loadCompact(platform::DosFile& file, const uint8_t* header) {
    const uint32_t seed = read32(header + 12);
    const uint16_t holeCount = read16(header + 16);
    const uint16_t stoneCount = read16(header + 18);
    if (holeCount > maxHolePoints || stoneCount > maxStones) return LoadResult::refused;

    std::vector<HolePoint> holes(holeCount);
    std::vector<StonePoint> stones(stoneCount);
    const size_t holeBytes = size_t(holeCount) * sizeof(HolePoint);
    const size_t stoneBytes = size_t(stoneCount) * sizeof(StonePoint);
    if (file.read(holes.data(), holeBytes) != holeBytes) return LoadResult::refused;
    if (file.read(stones.data(), stoneBytes) != stoneBytes) return LoadResult::refused;
    for (const StonePoint& s : stones)
        if (s.stone >= stoneKinds) return LoadResult::refused;

    seedRecord.seed = seed;
    seedRecord.holeCount = holeCount;
    seedRecord.stoneCount = stoneCount;
    if (holeBytes) std::memcpy(seedRecord.holes, holes.data(), holeBytes);
    if (stoneBytes) std::memcpy(seedRecord.stones, stones.data(), stoneBytes);
    rebuildFromSeedRecord();
    return LoadResult::compact;
}

}  // namespace

std::string levelFileName(const std::string& name) { return name + ".lev"; }

void growBackground(uint32_t seed) {
    randomSeed = seed;
    generateBackground();
}

void freshArena() {
    seedRandomFromClock();
    seedRecord.seed = randomSeed;
    seedRecord.holeCount = 0;
    seedRecord.stoneCount = 0;
    generateBackground();
}

void rebuildFromSeedRecord() {
    // The hole textures draw from the generator right after the background, so they follow the
    // seed too and the arena comes out the same every time.
    growBackground(seedRecord.seed);
    for (int i = 0; i < seedRecord.holeCount; ++i) digHole(seedRecord.holes[i].x, seedRecord.holes[i].y);
    for (int i = 0; i < seedRecord.stoneCount; ++i) {
        const StonePoint& s = seedRecord.stones[i];
        putStone(s.x, s.y, s.stone);
    }
}

LoadResult loadLevel(const std::string& name) {
    platform::DosFile file;
    if (!file.openRead(levelFileName(name))) return LoadResult::missing;
    uint8_t header[compactHeaderBytes];
    const size_t got = file.read(header, sizeof header);
    if (got == sizeof header && std::memcmp(header, compactSignature, sizeof compactSignature) == 0)
        return loadCompact(file, header);

    file.seek(0);
    for (int y = 0; y < arenaHeight; ++y)
        if (file.read(arena.rows[y], arenaWidth) < size_t(arenaWidth)) break;
    return LoadResult::raw;
}

bool saveLevel(const std::string& name, std::string& why) {
    // An empty name would make a file of nothing but the extension, which DOS never allowed.
    if (name.empty()) {
        why = "no name";
        return false;
    }
    std::vector<uint8_t> rows(rawLevelBytes);
    for (int y = 0; y < arenaHeight; ++y) std::memcpy(&rows[size_t(y) * arenaWidth], arena.rows[y], arenaWidth);
    return platform::saveFile(levelFileName(name), rows.data(), rows.size(), why);
}

}  // namespace editor
