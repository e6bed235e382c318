/*
 * Turns the program's parameters into changes to the live options and a few globals. Each
 * parameter is tested against one table of switches, and a matching entry's function stores the
 * result, reading a number or a checked file name from the text after the switch where it needs
 * one. Start-up loads the option set before this runs, so a switch overrides what the set holds.
 */
#include "game/startup/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "common/files.h"
#include "common/fixed.h"
#include "common/random.h"
#include "game/render/frame.h"
#include "game/sound/sound.h"
#include "game/startup/options.h"

namespace {

// Leaves out untouched when the text is refused: empty, a sign alone, a character other than a
// digit, or a value outside 32 bits.
bool toInt32(const std::string& text, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        // One more than INT32_MAX passes here, so that "-2147483648" can be read; without a minus
        // the range test below refuses it. Stopping this early also keeps a long row of digits
        // from overflowing v.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    out = int32_t(v);
    return true;
}

// The name of "/L" and "/O": upper case, at most 8 characters.
std::string upperName(const std::string& argument) {
    std::string name;
    for (char c : argument) {
        // The cut comes before the name is checked, so "longarena1" is checked and stored as
        // "LONGAREN".
        if (name.size() >= 8) break;
        name += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    return name;
}

// "/L" and "/O" take only a plain file name, so that the files they name are the files
// directory's own; another one is ignored with a word.
bool plainSwitchName(const std::string& name, const char* what) {
    if (isPlainFileName(name)) return true;
    fflush(stdout);
    fprintf(stderr, "%s \"%s\" is not a plain file name; the switch is ignored\n", what, name.c_str());
    return false;
}

void setArena(const std::string& argument) {
    const std::string name = upperName(argument);
    if (!plainSwitchName(name, "Arena")) return;
    options.arenaName.set(name);
    // A named arena turns the random one off; a refused name has returned above and leaves both
    // settings alone.
    options.randomArena = 0;
}

void setOptionSetName(const std::string& argument) {
    const std::string name = upperName(argument);
    // Only the name changes here: the options already loaded stay, and no set is read again.
    if (plainSwitchName(name, "Option set")) currentSetName.set(name);
}

enum class Match { whole, prefix };

struct Switch {
    const char* text;
    Match match;
    void (*apply)(const std::string& argument);
};

// Matching is exact about case, so each lettered switch is listed in both cases.
const Switch switches[] = {
    {"/b", Match::prefix, [](const std::string& a) { options.bloodAmount = int16_t(roundBlood(parseNumber(a))); }},
    {"/B", Match::prefix, [](const std::string& a) { options.bloodAmount = int16_t(roundBlood(parseNumber(a))); }},
    {"+", Match::whole, [](const std::string&) { options.screenSync = 0; }},
    {"/R1", Match::whole, [](const std::string&) { options.cpuControlled[0] = 1; }},
    {"/r1", Match::whole, [](const std::string&) { options.cpuControlled[0] = 1; }},
    {"/R2", Match::whole, [](const std::string&) { options.cpuControlled[1] = 1; }},
    {"/r2", Match::whole, [](const std::string&) { options.cpuControlled[1] = 1; }},
    {"/C1", Match::whole, [](const std::string&) { options.cpuControlled[0] = controllerHardCpu; }},
    {"/c1", Match::whole, [](const std::string&) { options.cpuControlled[0] = controllerHardCpu; }},
    {"/C2", Match::whole, [](const std::string&) { options.cpuControlled[1] = controllerHardCpu; }},
    {"/c2", Match::whole, [](const std::string&) { options.cpuControlled[1] = controllerHardCpu; }},
    {"/1", Match::prefix, [](const std::string& a) { options.playerName[0].set(a.substr(0, 20)); }},
    {"/2", Match::prefix, [](const std::string& a) { options.playerName[1].set(a.substr(0, 20)); }},
    {"/m", Match::whole, [](const std::string&) { options.showMap = 0; }},
    {"/M", Match::whole, [](const std::string&) { options.showMap = 0; }},
    {"/L", Match::prefix, setArena},
    {"/l", Match::prefix, setArena},
    {"/O", Match::prefix, setOptionSetName},
    {"/o", Match::prefix, setOptionSetName},
    {"/T", Match::prefix, [](const std::string& a) { options.loadingTimes = uint16_t(parseNumber(a)); }},
    {"/t", Match::prefix, [](const std::string& a) { options.loadingTimes = uint16_t(parseNumber(a)); }},
    {"/N", Match::whole, [](const std::string&) { soundEnabled = 0; }},
    {"/n", Match::whole, [](const std::string&) { soundEnabled = 0; }},
    {"/S", Match::prefix, [](const std::string& a) { drawEvery = uint16_t(parseNumber(a)); }},
    {"/s", Match::prefix, [](const std::string& a) { drawEvery = uint16_t(parseNumber(a)); }},
};

}  // namespace

int32_t parseNumber(const std::string& text) {
    int32_t n = 0;
    const bool ok = toInt32(text, n);
    // The seed changes even when the text was a good number, so every numeric switch restarts the
    // random sequence.
    seedRandomFromClock();
    return ok ? n : int32_t(randomSeed);
}

// Remainders up to 12 go down and larger ones go up: 112 gives 100, while 113 becomes 138 and then
// 125. A negative number has no positive remainder, so it moves toward zero: -20 gives 0.
int32_t roundBlood(int32_t n) {
    // A 32-bit number: near the limit the step up wraps round to the negative side, and the
    // remainder is then taken of the wrapped value.
    if (n % 25 > 12) n = wrapAdd(n, 25);
    return n - n % 25;
}

namespace {

bool matches(const Switch& s, const std::string& p) {
    const std::string text = s.text;
    // A prefix entry must be exactly two characters long, because the caller cuts two off to get
    // the argument. A bare "/b" still matches, with an empty argument.
    return s.match == Match::whole ? p == text : p.compare(0, 2, text) == 0 && text.size() == 2;
}

}  // namespace

bool isCommandLineSwitch(const std::string& parameter) {
    for (const Switch& s : switches)
        if (matches(s, parameter)) return true;
    return false;
}

void parseCommandLine(const std::vector<std::string>& parameters) {
    for (const std::string& p : parameters) {
        // The search does not stop at a match, and a later parameter overwrites what an earlier
        // one set.
        for (const Switch& s : switches)
            if (matches(s, p)) s.apply(s.match == Match::whole ? std::string() : p.substr(2));
        // drawEvery divides the frame count, so it is kept to 0..5 (16-bit, as typed).
        drawEvery = uint16_t(std::abs(int16_t(drawEvery)) % 6);
    }
}
