#include "platform/backends/pads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/pc/platform.h"

namespace platform {

namespace {
const uint8_t* playerBindings = nullptr;  // player 1's seven KeyCodes, then player 2's
}

void setPadBindings(const uint8_t* bindings) { playerBindings = bindings; }

namespace detail {
namespace {

constexpr const char* controlNames[padControlCount] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad",
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// What a control can press while the players steer: the seven actions of its player, in the
// order of the key bindings, then Esc and Enter.
enum : uint16_t {
    aimUp = 1 << 0, aimDown = 1 << 1, moveLeft = 1 << 2, moveRight = 1 << 3, fire = 1 << 4, change = 1 << 5,
    jump = 1 << 6, escape = 1 << 7, enter = 1 << 8
};
constexpr int actionKinds = 9;
// The actions by the names the player options give them (pads.txt's map lines).
constexpr const char* actionNames[actionKinds] = {"Aim Up", "Aim Down", "Move Left", "Move Right", "Fire",
                                                   "Change", "Jump", "Esc", "Enter"};

// KeyCodes of the menus' keys.
constexpr uint8_t escKey = 1, enterKey = 28, upKey = 160, downKey = 168, leftKey = 163, rightKey = 165;

constexpr int halfWay = 16384;

// A control's two halves: a button or an axis pushed to its positive end, or an axis pushed to
// its negative end (up, left).
struct ControlMap {
    uint16_t positive = 0, negative = 0;
};

// The stick and the d-pad aim and move, X and the right trigger fire, B, the left shoulder and
// trigger change, A jumps, Y throws the rope (Change and Jump at once), Start is Esc and Back
// is Enter.
void defaultMap(ControlMap (&map)[padControlCount]) {
    for (ControlMap& m : map) m = {};
    const auto button = [&](const char* name, uint16_t holds) { map[padControlByName(name)].positive = holds; };
    button("a", jump);
    button("b", change);
    button("x", fire);
    button("y", change | jump);
    button("back", enter);
    button("start", escape);
    button("leftshoulder", change);
    button("rightshoulder", fire);
    button("dpup", aimUp);
    button("dpdown", aimDown);
    button("dpleft", moveLeft);
    button("dpright", moveRight);
    map[padControlByName("leftx")] = {moveRight, moveLeft};
    map[padControlByName("lefty")] = {aimDown, aimUp};
    map[padControlByName("lefttrigger")].positive = change;
    map[padControlByName("righttrigger")].positive = fire;
}

// In the menus every pad is the cursor keys, Enter and Esc, whatever player it steers.
uint8_t menuKey(int control, int value) {
    const bool pushed = control < firstPadAxis ? value != 0 : value >= halfWay;
    const bool pulled = control >= firstPadAxis && value <= -halfWay;
    switch (control) {
        case 0: return pushed ? enterKey : 0;          // a
        case 1: return pushed ? escKey : 0;            // b
        case 6: return pushed ? escKey : 0;            // start
        case 11: return pushed ? upKey : 0;            // dpup
        case 12: return pushed ? downKey : 0;          // dpdown
        case 13: return pushed ? leftKey : 0;          // dpleft
        case 14: return pushed ? rightKey : 0;         // dpright
        case firstPadAxis: return pushed ? rightKey : pulled ? leftKey : 0;     // leftx
        case firstPadAxis + 1: return pushed ? downKey : pulled ? upKey : 0;   // lefty
        default: return 0;
    }
}

struct Pad {
    bool connected = false;
    int player = 0;
    ControlMap map[padControlCount];
    int value[padControlCount] = {};
    std::vector<uint8_t> pressed;  // the keys the pad holds down, in the order it pressed them
};
Pad pads[maxPads];
bool playersSteer = false;

bool startsWithNoCase(const std::string& text, const std::string& start) {
    if (start.size() > text.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(start[i]))) return false;
    return true;
}

// Lower case without spaces, so "Aim Up", "aim up" and "AimUp" are one name.
std::string plainName(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r') s += char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// A pad named in pads.txt: by its number (0 or 1) or by the start of its name.
bool namesPad(const std::string& which, int pad, const std::string& name) {
    const bool byNumber = which == "0" || which == "1";
    return byNumber ? which[0] - '0' == pad : !name.empty() && startsWithNoCase(name, which);
}

// "Aim Up", "Change+Jump", "none": the actions, or false for a name that is none of them.
bool parseActions(const std::string& text, uint16_t& holds) {
    holds = 0;
    const std::string all = plainName(text);
    if (all == "none") return true;
    size_t start = 0;
    while (start <= all.size()) {
        const size_t plus = std::min(all.find('+', start), all.size());
        const std::string one = all.substr(start, plus - start);
        int kind = 0;
        while (kind < actionKinds && plainName(actionNames[kind]) != one) ++kind;
        if (kind == actionKinds) return false;
        holds |= uint16_t(1 << kind);
        start = plus + 1;
    }
    return true;
}

// "map PAD CONTROL ACTION": the control by its name, an axis's half by a sign after it (a bare
// axis is its positive half: right, down, a trigger pulled).
void applyMapLine(const std::string& rest, Pad& p, int pad, const std::string& name) {
    const size_t space1 = rest.find(' ');
    if (space1 == std::string::npos) return;
    const size_t space2 = rest.find(' ', space1 + 1);
    if (space2 == std::string::npos) return;
    if (!namesPad(rest.substr(0, space1), pad, name)) return;
    std::string control = rest.substr(space1 + 1, space2 - space1 - 1);
    bool negative = false;
    if (!control.empty() && (control.back() == '-' || control.back() == '+')) {
        negative = control.back() == '-';
        control.pop_back();
    }
    const int c = padControlByName(control);
    uint16_t holds = 0;
    if (c < 0 || (negative && c < firstPadAxis) || !parseActions(rest.substr(space2 + 1), holds)) return;
    (negative ? p.map[c].negative : p.map[c].positive) = holds;
}

// The player and the controls the settings file gives the pad: a line of a player (1 or 2) and
// the pad, and map lines; without the file, the player of its number and the default controls.
void readSettings(int pad, const std::string& name) {
    Pad& p = pads[pad];
    p.player = pad;
    defaultMap(p.map);
    DosFile settings;
    if (!settings.openRead("pads.txt")) return;
    bool playerGiven = false;
    std::string line;
    while (settings.readLine(line)) {
        if (line.compare(0, 4, "map ") == 0) {
            applyMapLine(line.substr(4), p, pad, name);
            continue;
        }
        if (playerGiven || line.size() < 3 || (line[0] != '1' && line[0] != '2') || line[1] != ' ') continue;
        if (namesPad(line.substr(2), pad, name)) {
            p.player = line[0] - '1';
            playerGiven = true;
        }
    }
}

uint8_t keyOfAction(const Pad& p, int kind) {
    if (kind == 7) return escKey;
    if (kind == 8) return enterKey;
    return playerBindings ? playerBindings[p.player * 7 + kind] : 0;
}

// The keys a control presses now, in the mode of the moment.
void addKeysOf(const Pad& p, int control, std::vector<uint8_t>& keys) {
    const int v = p.value[control];
    if (!playersSteer) {
        if (const uint8_t k = menuKey(control, v)) keys.push_back(k);
        return;
    }
    const bool axis = control >= firstPadAxis;
    const uint16_t holds = !axis ? (v ? p.map[control].positive : 0)
                           : v >= halfWay ? p.map[control].positive
                           : v <= -halfWay ? p.map[control].negative
                                           : 0;
    for (int kind = 0; kind < actionKinds; ++kind)
        if (holds & (1 << kind)) keys.push_back(keyOfAction(p, kind));
}

// Lets go of the keys the pad no longer holds and presses the ones it now holds.
void update(int pad) {
    Pad& p = pads[pad];
    std::vector<uint8_t> now;
    for (int c = 0; c < padControlCount; ++c) addKeysOf(p, c, now);
    const auto holds = [](const std::vector<uint8_t>& keys, uint8_t k) {
        return std::find(keys.begin(), keys.end(), k) != keys.end();
    };
    const KeySource source = KeySource(firstPadSource + pad);
    std::vector<uint8_t> kept;
    for (uint8_t k : p.pressed) {
        if (holds(now, k)) kept.push_back(k);
        else keyEvent(k, false, source);
    }
    for (uint8_t k : now) {
        if (k < 1 || k > 171 || holds(kept, k)) continue;
        kept.push_back(k);
        keyEvent(k, true, source);
    }
    p.pressed = kept;
}

}  // namespace

int padControlByName(std::string_view name) {
    for (int c = 0; c < padControlCount; ++c)
        if (name == controlNames[c]) return c;
    return -1;
}

void padConnected(int pad, const std::string& name) {
    if (pad < 0 || pad >= maxPads) return;
    padDisconnected(pad);
    pads[pad].connected = true;
    readSettings(pad, name);
}

void padDisconnected(int pad) {
    if (pad < 0 || pad >= maxPads || !pads[pad].connected) return;
    for (int& v : pads[pad].value) v = 0;
    update(pad);
    pads[pad] = Pad{};
}

void padChange(int pad, int control, int value) {
    if (pad < 0 || pad >= maxPads || control < 0 || control >= padControlCount) return;
    if (!pads[pad].connected) padConnected(pad, "");
    pads[pad].value[control] = value;
    update(pad);
}

void setPadsSteerPlayers(bool steer) {
    if (steer == playersSteer) return;
    playersSteer = steer;
    for (int pad = 0; pad < maxPads; ++pad)
        if (pads[pad].connected) update(pad);
}

}  // namespace detail

void setPadsSteerPlayers(bool steer) { detail::setPadsSteerPlayers(steer); }

void rumblePlayersPad(int player) {
    for (int pad = 0; pad < detail::maxPads; ++pad)
        if (detail::pads[pad].connected && detail::pads[pad].player == player) detail::currentBackend().rumblePad(pad);
}

}  // namespace platform
