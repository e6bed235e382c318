#include "platform/backends/pads.h"

#include <cctype>
#include <cstdlib>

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

// What a pad can hold: the seven actions of its player ("Aim Up" .. "Jump"), then Esc and Enter.
enum : uint16_t {
    aimUp = 1 << 0, aimDown = 1 << 1, moveLeft = 1 << 2, moveRight = 1 << 3, fire = 1 << 4, change = 1 << 5,
    jump = 1 << 6, escape = 1 << 7, enter = 1 << 8
};
constexpr int heldKinds = 9;

// The stick and the d-pad aim and move, X and the right trigger fire, B, the left shoulder and
// trigger change, A jumps, Y throws the rope (Change and Jump at once), Start is Esc and Back
// is Enter.
uint16_t buttonHolds(int button) {
    switch (button) {
        case 0: return jump;                 // a
        case 1: return change;               // b
        case 2: return fire;                 // x
        case 3: return change | jump;        // y
        case 4: return enter;                // back
        case 6: return escape;               // start
        case 9: return change;               // leftshoulder
        case 10: return fire;                // rightshoulder
        case 11: return aimUp;               // dpup
        case 12: return aimDown;             // dpdown
        case 13: return moveLeft;            // dpleft
        case 14: return moveRight;           // dpright
        default: return 0;
    }
}

uint16_t axisHolds(int axis, int value) {
    constexpr int halfWay = 16384;
    switch (axis) {
        case 0: return value <= -halfWay ? moveLeft : value >= halfWay ? moveRight : 0;  // leftx
        case 1: return value <= -halfWay ? aimUp : value >= halfWay ? aimDown : 0;       // lefty
        case 4: return value >= halfWay ? change : 0;                                    // lefttrigger
        case 5: return value >= halfWay ? fire : 0;                                      // righttrigger
        default: return 0;
    }
}

struct Pad {
    bool connected = false;
    int player = 0;
    uint16_t controlHolds[padControlCount] = {};
    uint16_t held = 0;
    uint8_t heldCode[heldKinds] = {};  // the key each held kind pressed, released the same
};
Pad pads[maxPads];

bool startsWithNoCase(const std::string& text, const std::string& start) {
    if (start.size() > text.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(start[i]))) return false;
    return true;
}

// The player the settings file gives the pad, or the one of its number.
int playerOf(int pad, const std::string& name) {
    DosFile settings;
    if (settings.openRead("pads.txt")) {
        std::string line;
        while (settings.readLine(line)) {
            if (line.size() < 3 || (line[0] != '1' && line[0] != '2') || line[1] != ' ') continue;
            const std::string which = line.substr(2);
            const bool byNumber = which == "0" || which == "1";
            if (byNumber ? which[0] - '0' == pad : !name.empty() && startsWithNoCase(name, which))
                return line[0] - '1';
        }
    }
    return pad;
}

uint8_t keyOf(const Pad& p, int kind) {
    if (kind == 7) return 1;    // Esc
    if (kind == 8) return 28;   // Enter
    return playerBindings ? playerBindings[p.player * 7 + kind] : 0;
}

void update(int pad) {
    Pad& p = pads[pad];
    uint16_t now = 0;
    for (uint16_t h : p.controlHolds) now |= h;
    const uint16_t changed = now ^ p.held;
    p.held = now;
    for (int kind = 0; kind < heldKinds; ++kind) {
        if (!(changed & (1 << kind))) continue;
        const bool down = now & (1 << kind);
        if (down) p.heldCode[kind] = keyOf(p, kind);
        const uint8_t code = p.heldCode[kind];
        if (code >= 1 && code <= 171) keyEvent(code, down, KeySource(firstPadSource + pad));
    }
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
    pads[pad].player = playerOf(pad, name);
}

void padDisconnected(int pad) {
    if (pad < 0 || pad >= maxPads || !pads[pad].connected) return;
    for (uint16_t& h : pads[pad].controlHolds) h = 0;
    update(pad);
    pads[pad] = Pad{};
}

void padChange(int pad, int control, int value) {
    if (pad < 0 || pad >= maxPads || control < 0 || control >= padControlCount) return;
    if (!pads[pad].connected) padConnected(pad, "");
    pads[pad].controlHolds[control] =
        control < firstPadAxis ? (value ? buttonHolds(control) : 0) : axisHolds(control - firstPadAxis, value);
    update(pad);
}

}  // namespace detail
}  // namespace platform
