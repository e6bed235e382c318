/*
 * Edits one player's entries directly in the live option set, so Esc leaves the screen without
 * undoing anything. Each frame rebuilds the panel in menuBuffer, then handles the keys, so a
 * changed value is drawn one frame later. The number and name entries take over the screen while
 * they run and set mainMenu.screenHold, which keeps that frame's outdated panel from being copied
 * over it. Held Left and Right are slowed by counter4, while the other keys are cleared as soon as
 * they are handled.
 */
#include "game/menus/player_options.h"
#include "platform/pc/platform.h"

#include <cstdio>
#include <string>

#include "common/graphics.h"
#include "common/sprite_bank.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_draw.h"
#include "game/menus/text_entry.h"
#include "game/render/palette.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/worms/keyboard.h"

namespace {

constexpr int labelX = 180;
constexpr int valueCentre = 275;
constexpr int nameLength = 20;
// Left and Right count up to 10000, but a typed value may reach 20000. From a typed 15000, Right
// does nothing and Left still counts down.
constexpr uint16_t healthStepMax = 10000;
constexpr int32_t healthTypedMax = 20000;
constexpr uint8_t componentMax = 63;
constexpr KeyCode enterCode = 28;
// Both halves of the Print Screen sequence; they come with other keys and are never bound.
constexpr KeyCode printScreenA = 130;
constexpr KeyCode printScreenB = 143;
constexpr int previewSprite = 18;

const char* const rowLabels[playerRowCount] = {
    "Name", "Health", "Red", "Green", "Blue", "Aim Up", "Aim Down", "Move Left", "Move Right", "Fire",
    "Change", "Jump", "Controller",
};

int rowY(int row) { return 8 * row + 21; }

// The controllers in the order the row cycles through them, as the game types cycle: Right and
// Enter go on to the next, Left back to the previous, wrapping at both ends.
constexpr uint8_t controllerOrder[] = {controllerHuman, controllerCpu, controllerHardCpu};
const char* const controllerNames[] = {"Human", "CPU", "Hard CPU"};
constexpr int controllerKinds = 3;

// A byte of any other value is the original CPU player, as the round reads it.
int controllerPosition(uint8_t byte) {
    for (int i = 0; i < controllerKinds; ++i)
        if (controllerOrder[i] == byte) return i;
    return 1;
}

void cycleController(int player, int delta) {
    // Adding controllerKinds keeps the remainder from going negative: Left from Human is (0 - 1 +
    // 3) % 3 = 2, Hard CPU. An unknown byte counts as position 1, so one step replaces it with a
    // listed value.
    const int next = (controllerPosition(options.cpuControlled[player]) + delta + controllerKinds) % controllerKinds;
    options.cpuControlled[player] = controllerOrder[next];
}

PString<20> valueText(int player, int row) {
    PString<20> v{};
    char text[24];
    if (row == playerRowName) return options.playerName[player];
    if (row == playerRowHealth) {
        std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(options.maxHealth[player]));
    } else if (row <= playerRowBlue) {
        // The name and health rows are already handled, so this range holds only the three colour
        // rows.
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(options.wormColour[player][row - playerRowRed]));
    } else if (row <= playerRowLastKey) {
        const KeyCode code = options.keyBindings[player][row - playerRowFirstKey];
        // A code beyond the name table shows as an empty value instead of reading past the table.
        const std::string name = code <= keyCodeCount ? keyNames[code].str() : std::string();
        v.set(name);
        return v;
    } else {
        v.set(controllerNames[controllerPosition(options.cpuControlled[player])]);
        return v;
    }
    v.set(text);
    return v;
}

// A length byte above 20 is cut to the 20 characters the string can hold.
std::string_view view(const PString<20>& p) { return std::string_view(p.text, p.length > 20 ? 20 : p.length); }

void enterName(int player) {
    nameWasEmpty[player] = false;
    bool entered = false;
    // The entered flag is not consulted, so text edited before Esc is stored as well. An empty
    // result is marked in nameWasEmpty before a random name replaces it.
    const std::string name = nameEntry(20, valueCentre, nameLength, options.playerName[player].str(), entered);
    options.playerName[player].set(name);
    if (name.empty()) {
        nameWasEmpty[player] = true;
        pickRandomName(player);
    }
}

void captureKey(int player, int action) {
    KeyCode code;
    do code = waitKeyCode();
    while (code == printScreenA || code == printScreenB);
    // Esc leaves the old binding in place, so Esc itself cannot be bound here.
    if (code != keyEsc) options.keyBindings[player][action] = code;
}

// Holds a component at 0 and 63. A larger stored value drops straight to 63 on Right, but by one
// on Left.
void stepComponent(uint8_t& c, int delta) {
    if (delta < 0) c = c == 0 ? 0 : static_cast<uint8_t>(c - 1);
    else c = c >= componentMax ? componentMax : static_cast<uint8_t>(c + 1);
}

void stepRow(PlayerScreenState& s, int delta, KeyCode key) {
    const int p = s.player;
    if (s.row == playerRowHealth) {
        const uint16_t h = options.maxHealth[p];  // a packed field: by value
        if (delta < 0 && h > 1) options.maxHealth[p] = static_cast<uint16_t>(h - 1);
        if (delta > 0 && h < healthStepMax) options.maxHealth[p] = static_cast<uint16_t>(h + 1);
    } else if (s.row >= playerRowRed && s.row <= playerRowBlue) {
        stepComponent(options.wormColour[p][s.row - playerRowRed], delta);
    } else if (s.row == playerRowController) {
        playMenuSound(delta < 0 ? soundMoveUp : soundMoveDown);
        // Clearing the key makes the controller move once per press, while health and colours go
        // on stepping as long as the key is held.
        keyDown[key] = 0;
        cycleController(p, delta);
    }
}

void enterRow(PlayerScreenState& s) {
    const int p = s.player;
    bool entered = false;
    if (s.row == playerRowName) {
        enterName(p);
    } else if (s.row == playerRowHealth) {
        const int32_t v = numberEntry(28, valueCentre, 1, healthTypedMax, options.maxHealth[p], entered);
        if (entered) options.maxHealth[p] = static_cast<uint16_t>(v);
    } else if (s.row <= playerRowBlue) {
        uint8_t& c = options.wormColour[p][s.row - playerRowRed];
        // The strip starts one row above the text, which the entry draws at y + 1: Green, row 3,
        // has its strip at 44 and its text at 45, where rowY puts it. An empty field returns the
        // lower limit with entered false, so the old component stays.
        const int32_t v = numberEntry(static_cast<int16_t>(8 * s.row + 20), valueCentre, 0, componentMax, c, entered);
        if (entered) c = static_cast<uint8_t>(v);
    } else if (s.row <= playerRowLastKey) {
        captureKey(p, s.row - playerRowFirstKey);
    } else {
        cycleController(p, +1);
    }
}

}  // namespace

void playerScreenDraw(const PlayerScreenState& s) {
    const int p = s.player;
    restorePanel();

    // The black bars behind the selected label and value go in before any text, or they would
    // cover it.
    const int selW = textWidth(rowLabels[s.row]);
    fillPanel(pixelAt(menuBuffer, labelX - 2, 8 * s.row + 20), static_cast<int16_t>(selW), 7, 0);
    const PString<20> selected = valueText(p, s.row);
    const int valW = textWidth(view(selected));
    fillPanel(pixelAt(menuBuffer, valueCentre - 2 - valW / 2, 8 * s.row + 20), static_cast<int16_t>(valW), 7, 0);

    const PString<20> name = options.playerName[p];
    const int nameW = textWidth(view(name));
    drawShadowedText(valueCentre - nameW / 2, rowY(0), view(name), s.row == 0 ? highlightColour : listColour,
                     menuBuffer);

    for (int j = 0; j < playerRowCount; ++j) {
        const uint8_t colour = j == s.row ? highlightColour : listColour;
        drawText(labelX + 1, static_cast<int16_t>(rowY(j) + 1), rowLabels[j], shadowColour, menuBuffer);
        if (j >= playerRowHealth) {
            const PString<20> v = valueText(p, j);
            const int w = textWidth(view(v));
            drawShadowedText(valueCentre - w / 2, rowY(j), view(v), colour, menuBuffer);
        }
        if (j >= playerRowRed && j <= playerRowBlue) {
            uint8_t c = options.wormColour[p][j - playerRowRed];
            if (c > componentMax) c = componentMax;  // a broken option file draws a full bar, no more
            // The frame is two pixels wider than the bar and one pixel larger on each side:
            // component 40 gives a frame 42 wide and a bar of 40. At 0 only the frame is left.
            fillPanel(pixelAt(menuBuffer, 202, 8 * j + 20), static_cast<int16_t>(c + 2), 7,
                      j == s.row ? highlightColour : 0);
            if (c > 0) fillRect(pixelAt(menuBuffer, 203, 8 * j + 21), c, 5, wormRampCentre[p]);
        }
        // The label's face follows its shadow, the value and the bar, so none of them in this row
        // can cover it.
        drawText(labelX, static_cast<int16_t>(rowY(j)), rowLabels[j], colour, menuBuffer);
    }

    // The worm in its live colours, facing right, in the corner of the panel.
    fillPanel(pixelAt(menuBuffer, 163, 25), 12, 12, 0);
    drawWormSprite(2, 26, sprite16(previewSprite), pixelAt(menuBuffer, 160, 0), 1, static_cast<uint8_t>(p));
}

void playerScreenKeys(PlayerScreenState& s) {
    if (keyDown[keyUp]) {
        playMenuSound(soundMoveDown);
        keyDown[keyUp] = 0;
        s.row = s.row == 0 ? playerRowCount - 1 : s.row - 1;
    }
    if (keyDown[keyDownArrow]) {
        playMenuSound(soundMoveUp);
        keyDown[keyDownArrow] = 0;
        s.row = s.row == playerRowCount - 1 ? 0 : s.row + 1;
    }
    // A held arrow acts on one frame in four, which makes single steps of health and colour
    // possible.
    if (s.counter4 == 0) {
        if (keyDown[keyLeft]) stepRow(s, -1, keyLeft);
        if (keyDown[keyRight]) stepRow(s, +1, keyRight);
    }
    if (keyDown[enterCode]) {
        playMenuSound(soundSelect);
        keyDown[enterCode] = 0;
        enterRow(s);
    }
}

void playerOptionsScreen(int player) {
    PlayerScreenState s{player, 0, 0, false};
    while (!s.done) {
        mainMenu.screenHold = 0;
        playerScreenDraw(s);
        playerScreenKeys(s);
        // Reloaded every frame, so the preview worm and the bars follow a component as it changes.
        setWormColours(player);
        platform::waitRetraceForInput();
        // The highlight colour is 168, the first of the rotated range, which makes the selected
        // row shimmer.
        rotatePalette(168, 174);
        if (!mainMenu.screenHold) showPanel();
        s.counter4 = (s.counter4 + 1) % 4;
        if (keyDown[keyEsc]) {
            // Cleared so that the same press is not taken again by the next reader of the key
            // table.
            keyDown[keyEsc] = 0;
            s.done = true;
        }
    }
}
