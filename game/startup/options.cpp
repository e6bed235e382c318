// The option set and its files: the record, grubo.opt naming the current set, and names.dat.
#include "game/startup/options.h"

#include <cstdio>
#include <cstring>

#include "common/files.h"
#include "common/random.h"
#include "platform/pc/platform.h"

namespace {

OptionSet makeDefaults() {
    OptionSet o{};
    o.maxBonuses = 4;
    o.loadingTimes = 100;
    o.startLives = 15;
    o.timeToLose = 600;
    o.flagsToWin = 20;
    o.screenSync = 1;
    o.showMap = 1;
    o.randomArena = 1;
    o.bloodAmount = 100;
    o.gameType = gameDeathmatch;
    o.shadows = 1;
    const uint8_t colours[2][3] = {{26, 26, 62}, {15, 43, 15}};
    std::memcpy(o.wormColour, colours, sizeof colours);
    o.maxHealth[0] = o.maxHealth[1] = 100;
    o.setLabel.set("GRUBO");
    const uint8_t keys[2][actionCount] = {{19, 33, 32, 34, 29, 42, 56}, {160, 168, 163, 165, 117, 144, 54}};
    std::memcpy(o.keyBindings, keys, sizeof keys);
    return o;
}

const char* const defaultSetName = "GRUBO";

std::string setFileName(const std::string& name) { return name + ".dat"; }

}  // namespace

const OptionSet defaultOptions = makeDefaults();
OptionSet options = defaultOptions;
PString<8> currentSetName{};
bool nameWasEmpty[2] = {false, false};
PString<12> loadedArenaName{};

void loadOptionSet(const std::string& name) {
    currentSetName.set(name);
    // A shorter file replaces only the bytes it holds; a longer one gives no more than the record.
    readFileBlock(setFileName(currentSetName.str()), &options, 0, sizeof(OptionSet));
    for (int p = 0; p < 2; ++p) nameWasEmpty[p] = options.playerName[p].empty();
}

namespace {

// Writes one file of a save. With a place for the reason (the save dialog), any failure is
// returned there. At Quit a file that must not be replaced is left as it is with a word, and a
// failure to write stops the program as an I/O error; the old file stands either way.
bool saveWhole(const std::string& fileName, const void* data, size_t bytes, std::string* why) {
    std::string reason;
    if (platform::saveFile(fileName, data, bytes, reason)) return true;
    if (why) {
        *why = fileName + ": " + reason;
        return false;
    }
    if (!platform::whyNotReplaced(fileName).empty()) {
        fflush(stdout);
        fprintf(stderr, "%s not saved: %s\n", fileName.c_str(), reason.c_str());
        return false;
    }
    platform::ioErrorStop(fileName, reason, 101);
}

}  // namespace

bool saveOptionSet(const std::string& requested, std::string* why) {
    for (int p = 0; p < 2; ++p)
        if (nameWasEmpty[p]) options.playerName[p].set("");
    std::string name = requested.substr(0, 8);
    // A save the user is told has failed leaves the current set as it was.
    const PString<8> previousName = currentSetName;
    bool saved = true;
    if (name.empty()) {
        name = defaultSetName;
        if (currentSetName.empty()) currentSetName.set(defaultSetName);
        const std::string line = currentSetName.str() + "\r\n";
        saved = saveWhole("grubo.opt", line.data(), line.size(), why);
        if (!saved && why) {
            currentSetName = previousName;
            return false;
        }
    }
    currentSetName.set(name);
    if (saveWhole(setFileName(name), &options, sizeof(OptionSet), why)) return saved;
    if (why) currentSetName = previousName;
    return false;
}

void pickRandomName(int player) {
    platform::DosFile f;
    if (!f.openRead("names.dat")) return;
    std::string line;
    uint32_t count = 0;
    while (f.readLine(line) && !line.empty()) ++count;
    f.seek(0);
    const uint32_t r = Random(count);
    for (uint32_t i = 0; i <= r; ++i) {
        if (!f.readLine(line)) line.clear();
        options.playerName[player].set(line.substr(0, 20));
    }
}

void loadOptionsAtStartup() {
    seedRandomFromClock();
    options = defaultOptions;
    std::string first;
    platform::DosFile opt;
    if (opt.openRead("grubo.opt")) {
        opt.readLine(first);
        opt.close();
    }
    first = first.substr(0, 8);
    if (!isPlainFileName(first)) {
        // A path or a hidden name would take the set from outside the files directory.
        fflush(stdout);
        fprintf(stderr, "grubo.opt: \"%s\" is not a plain file name; no set is named\n", first.c_str());
        first.clear();
    }
    currentSetName.set(first.empty() ? std::string(defaultSetName) : first);
    // A set named by "/O" is saved at Quit only as grubo.opt's name, the options themselves going
    // to GRUBO.dat: when the named set is not there, GRUBO.dat holds what the player last had.
    platform::DosFile named;
    if (currentSetName.str() != defaultSetName && named.open(setFileName(currentSetName.str())) == platform::OpenResult::missing &&
        fileExists(setFileName(defaultSetName))) {
        fflush(stdout);
        fprintf(stderr, "grubo.opt names the option set %s, which is not there: %s is loaded instead\n",
                currentSetName.str().c_str(), setFileName(defaultSetName).c_str());
        const std::string name = currentSetName.str();
        loadOptionSet(defaultSetName);
        currentSetName.set(name);
    } else {
        loadOptionSet(currentSetName.str());
    }
    loadedArenaName.set(options.arenaName.str());
    for (int p = 0; p < 2; ++p)
        if (options.playerName[p].empty()) pickRandomName(p);
}

uint8_t controllerOf(int player) {
    const uint8_t stored = options.cpuControlled[player];
    if (stored == controllerHuman || !platform::playersArePeople()) return stored;
    platform::cpuSettingKept(player);
    return controllerHuman;
}
