// The soak's random games: dice of their own (never the game's generator), arena files of
// every awkward kind, and option sets drawn over the whole range the menus allow. The soak run
// and the soak-hash gate (tests/soak_gate) draw their games here.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "soak/round_driver.h"

namespace soak {

class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    // Uniform in low..high; one time in six an end of the range, where faults hide.
    int64_t range(int64_t low, int64_t high) {
        const uint64_t r = engine_();
        if (r % 12 == 0) return low;
        if (r % 12 == 1) return high;
        return low + int64_t(engine_() % uint64_t(high - low + 1));
    }
    // As range, but half the time from low..common only: wide ranges have their interesting
    // values near the low end (worms that die, weapons that load).
    int64_t skewed(int64_t low, int64_t common, int64_t high) {
        return chance(2) ? range(low, common) : range(low, high);
    }
    bool chance(int inN) { return engine_() % uint64_t(inN) == 0; }
    uint8_t byte() { return uint8_t(engine_()); }

private:
    std::mt19937_64 engine_;
};

// Arena files the options can name: random bytes of every colour, solid rock (the placement
// search must give up gracefully), open sky, and a file that ends after 100 rows.
inline std::vector<std::string> writeArenaFiles(Dice& dice, int shard) {
    std::vector<std::string> names;
    const std::string tag = std::to_string(shard % 1000);
    struct Kind {
        const char* prefix;
        int rows;
        int fill;  // -1: random bytes
    };
    const Kind kinds[] = {{"SJ", arenaHeight, -1}, {"SR", arenaHeight, 22}, {"SO", arenaHeight, 160}, {"SH", 100, -1}};
    std::vector<uint8_t> row(arenaWidth);
    for (const Kind& k : kinds) {
        const std::string name = k.prefix + tag;
        platform::DosFile f;
        f.create(name + ".lev");
        for (int y = 0; y < k.rows; ++y) {
            for (uint8_t& b : row) b = k.fill < 0 ? dice.byte() : uint8_t(k.fill);
            f.write(row.data(), row.size());
        }
        f.close();
        names.push_back(name);
    }
    return names;
}

// Draws a random option set for a game of the given type with two CPU players (controller 1).
// Returns whether it names one of the arena files. The soak-hash gate replays these draws in
// this order: a draw added here changes its recorded hashes, so a soak that wants more (another
// controller, say) draws it after this call, with its own dice.
inline bool randomOptions(Dice& dice, int gameType, const std::vector<std::string>& arenaFiles) {
    OptionSet& o = options;
    o.gameType = uint8_t(gameType);
    o.maxBonuses = uint8_t(dice.range(0, 99));
    o.bloodAmount = int16_t(dice.range(0, 1000));
    o.loadingTimes = uint16_t(dice.skewed(0, 300, 9999));
    for (int p = 0; p < 2; ++p) {
        o.maxHealth[p] = uint16_t(dice.skewed(1, 300, 20000));
        o.cpuControlled[p] = 1;
        for (int c = 0; c < 3; ++c) o.wormColour[p][c] = uint8_t(dice.range(0, 63));
        for (int s = 0; s < slotCount; ++s) o.weaponChoice[p][s] = uint8_t(dice.range(0, weaponCount));
        std::string name;
        const int length = int(dice.range(0, 20));
        for (int i = 0; i < length; ++i) name += char(dice.range(1, 255));
        o.playerName[p].set(name);
        // Now and then keys of the player's own choosing: any code the key screen can take
        // except Esc, which would leave the round at the CPU's first press.
        for (int a = 0; a < actionCount; ++a)
            o.keyBindings[p][a] = dice.chance(5) ? uint8_t(dice.range(2, keyCodeCount)) : defaultOptions.keyBindings[p][a];
    }
    // Weapons: each in the menu, a bonus or banned; the availability screen never lets the last
    // menu weapon go.
    int inMenu = 0;
    for (int i = 0; i < weaponCount; ++i) {
        const int r = int(dice.range(0, 9));
        o.weaponAvailability[i] = r < 6 ? availableInMenu : r < 8 ? availableAsBonus : availabilityBanned;
        inMenu += o.weaponAvailability[i] == availableInMenu;
    }
    if (inMenu == 0) o.weaponAvailability[dice.range(0, weaponCount - 1)] = availableInMenu;
    // Goals short enough that most rounds end by their rule within the frame cap.
    o.startLives = int16_t(dice.range(1, 12));
    o.timeToLose = int16_t(dice.range(60, 240));
    o.flagsToWin = int16_t(dice.range(1, 6));
    o.screenSync = uint8_t(dice.range(0, 1));
    o.showMap = uint8_t(dice.range(0, 1));
    o.namesOnBonuses = uint8_t(dice.range(0, 1));
    o.regenerateLevel = uint8_t(dice.range(0, 1));
    o.shadows = uint8_t(dice.range(0, 1));
    o.loadChange = uint8_t(dice.range(0, 1));
    if (dice.chance(6)) {
        o.randomArena = 0;
        o.arenaName.set(arenaFiles[dice.range(0, int64_t(arenaFiles.size()) - 1)]);
    } else {
        o.randomArena = 1;
        o.arenaName.set("");
    }
    drawEvery = uint16_t(dice.range(0, 5));
    return o.randomArena == 0;
}

}  // namespace soak
