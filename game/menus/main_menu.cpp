/*
 * Runs the main menu as a loop of frames over a still picture of the round. Opening renders that
 * picture into frameBuffer; each frame copies it to menuBuffer, draws commands and options on top,
 * handles the keys and then copies the result to the screen page. All steps share mainMenu, which
 * opening resets, so mainMenuOpen has to come before any drawing or key handling. Enter on a
 * command other than Options ends the loop, and closing fades out and returns that command.
 */
#include "game/menus/main_menu.h"

#include <string>
#include <string_view>

#include "common/graphics.h"
#include "common/palette.h"
#include "game/menus/menu_draw.h"
#include "game/menus/option_list.h"
#include "game/menus/text_entry.h"
#include "game/render/frame.h"
#include "game/render/status.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "platform/pc/platform.h"

MainMenuState mainMenu{};

namespace {

// Each command carries its own colour as an escape, honoured when drawn with colour 1.
const std::string_view commandTexts[4] = {
    std::string_view("\xFF\x0AResume Game", 13),
    std::string_view("\xFF\x0ANew Game", 10),
    std::string_view("\xFF\x30Options", 9),
    std::string_view("\xFF\x06Quit      ", 12),
};
constexpr uint8_t ownColours = 1;

constexpr int menuTop = 20;                 // rows 0..19 keep what the round showed last
// With 320 bytes to a row this is 140 full rows and 200 pixels more, so in row 160 the copy ends
// at x = 199.
constexpr uint32_t menuBytes = 45000;       // rows 20..160 of the picture
constexpr uint8_t titleColour = 19;
constexpr uint8_t setCommandColour = 10;
constexpr uint8_t currentSetColour = 147;
constexpr uint8_t idleListColour = 7;
constexpr uint8_t cycleFirst = 168;
constexpr uint8_t cycleLast = 174;
// The fade-in adds one level a frame, so full brightness takes 32 frames.
constexpr int16_t fullBrightness = 32;

constexpr KeyCode enterCode = 28;
constexpr KeyCode keyS = 31;
constexpr KeyCode keyL = 38;

// Caps the length byte at the 16 characters there is room for: a length of 200 gives a view of 16.
// The view points into p and holds only while p is unchanged.
std::string_view view(const PString<16>& p) { return std::string_view(p.text, p.length > 16 ? 16 : p.length); }

// After a game over Resume Game is left out and the rest move up a line: New Game has its text at
// y = 21 instead of 29. While the options are edited no command is highlighted.
void drawCommands() {
    const int first = mainMenu.gameOver ? 1 : 0;
    for (int c = first; c <= commandQuit; ++c) {
        const int line = c - first;
        const std::string_view text = commandTexts[c];
        if (c == mainMenu.command && !mainMenu.editingOptions) {
            fillPanel(pixelAt(menuBuffer, 53, 8 * line + 20), textWidth(text), 7, 0);
            drawText(55, static_cast<int16_t>(8 * line + 21), text, highlightColour, menuBuffer);
        } else {
            drawText(56, static_cast<int16_t>(8 * line + 22), text, shadowColour, menuBuffer);
            drawText(55, static_cast<int16_t>(8 * line + 21), text, ownColours, menuBuffer);
        }
    }
}

// The panels go down before any text, since they would otherwise cover it. Panel and text both use
// w / 2 rounded down, so an odd width shifts them alike.
void drawOptionList() {
    const bool editing = mainMenu.editingOptions;
    if (editing) {
        const int r = mainMenu.optionRow;
        fillPanel(pixelAt(menuBuffer, 178, 8 * r + 20), textWidth(optionLabels[r]), 7, 0);
        if (!optionValues[r].empty()) {
            const int w = textWidth(view(optionValues[r]));
            fillPanel(pixelAt(menuBuffer, 278 - w / 2, 8 * r + 20), static_cast<int16_t>(w), 7, 0);
        }
    }
    for (int r = 0; r < optionRowCount; ++r) {
        const uint8_t colour = !editing ? idleListColour : r == mainMenu.optionRow ? highlightColour : listColour;
        const std::string_view value = view(optionValues[r]);
        const int w = textWidth(value);
        drawText(optionLabelX + 1, static_cast<int16_t>(optionRowY(r) + 1), optionLabels[r], shadowColour, menuBuffer);
        drawText(static_cast<int16_t>(optionValueCentre + 1 - w / 2), static_cast<int16_t>(optionRowY(r) + 1), value,
                 shadowColour, menuBuffer);
        drawText(optionLabelX, static_cast<int16_t>(optionRowY(r)), optionLabels[r], colour, menuBuffer);
        drawText(static_cast<int16_t>(optionValueCentre - w / 2), static_cast<int16_t>(optionRowY(r)), value, colour,
                 menuBuffer);
    }
}

// Wraps at the top. For commands the top is the value of gameOver itself: 1 after a game over, so
// Up on New Game goes to Quit and never reaches Resume Game.
void moveUp() {
    if (mainMenu.editingOptions) {
        mainMenu.optionRow = mainMenu.optionRow == 0 ? optionRowCount - 1 : mainMenu.optionRow - 1;
    } else {
        mainMenu.command = mainMenu.command <= mainMenu.gameOver ? commandQuit : mainMenu.command - 1;
    }
}

void moveDown() {
    if (mainMenu.editingOptions) {
        mainMenu.optionRow = mainMenu.optionRow == optionRowCount - 1 ? 0 : mainMenu.optionRow + 1;
    } else {
        mainMenu.command = mainMenu.command >= commandQuit ? static_cast<int8_t>(mainMenu.gameOver) : mainMenu.command + 1;
    }
}

}  // namespace

// Darkens the palette first, so the new picture is not seen until the frames fade it in. Keys
// still down from the round are cleared, or they would act on the menu at once.
void mainMenuOpen(uint8_t gameOver) {
    setPaletteBrightness(basePalette, 0);
    renderFrame();
    fillRect(pixelAt(frameBuffer, 0, 151), 160, 7, 0);
    drawText(2, 152, "My Grubo  v1.3", titleColour, frameBuffer);
    mainMenu = MainMenuState{};
    // Forced to 0 or 1 because it also serves as the index of the first command.
    mainMenu.gameOver = gameOver ? 1 : 0;
    mainMenu.command = static_cast<int8_t>(mainMenu.gameOver);
    for (int k = 1; k <= keyCodeCount; ++k) keyDown[k] = 0;
    for (PString<16>& v : optionValues) v.set("");
}

// Composes the menu in menuBuffer only. Starting from a fresh copy of the frame wipes the last
// highlight, and formatOptionValues must run before the list that reads its strings.
void mainMenuDraw() {
    copyBlock(pixelAt(frameBuffer, 0, menuTop), pixelAt(menuBuffer, 0, menuTop), menuBytes);
    drawShadowedText(35, 73, "S - Save Options", setCommandColour, menuBuffer);
    drawShadowedText(35, 80, "L - Load Options", setCommandColour, menuBuffer);
    const std::string current =
        "Current Options: " + (currentSetName.empty() ? std::string("No filename") : currentSetName.str());
    drawShadowedText(35, 65, current, currentSetColour, menuBuffer);
    formatOptionValues();
    drawCommands();
    drawOptionList();
}

// Esc, the up and down arrows and Enter are cleared as they are taken, so one press acts once. Esc
// leaves the option list, or else just moves the cursor to Quit.
void mainMenuKeys() {
    if (keyDown[keyEsc]) {
        keyDown[keyEsc] = 0;
        if (mainMenu.editingOptions) mainMenu.editingOptions = 0;
        else mainMenu.command = commandQuit;
    }
    if (keyDown[keyUp]) {
        playMenuSound(soundMoveDown);
        keyDown[keyUp] = 0;
        moveUp();
    }
    if (keyDown[keyDownArrow]) {
        playMenuSound(soundMoveUp);
        keyDown[keyDownArrow] = 0;
        moveDown();
    }
    if (keyDown[enterCode]) {
        playMenuSound(soundSelect);
        keyDown[enterCode] = 0;
        if (mainMenu.editingOptions) optionEnter(mainMenu.optionRow);
        else if (mainMenu.command == commandOptions) mainMenu.editingOptions = 1;
        else mainMenu.done = 1;
    }
    if (keyDown[keyS]) saveDialog();
    if (keyDown[keyL]) loadDialog();
    if (mainMenu.editingOptions) {
        if (keyDown[keyLeft]) optionStep(mainMenu.optionRow, -1);
        if (keyDown[keyRight]) optionStep(mainMenu.optionRow, +1);
    }
}

// Drawing comes before the keys, so a moved cursor shows in the next frame. screenHold is cleared
// first; if it is set by the time the keys are done, this frame's copy to the screen is skipped.
void mainMenuFrame() {
    mainMenu.counter5 = static_cast<uint8_t>((mainMenu.counter5 + 1) % 5);
    mainMenu.screenHold = 0;
    mainMenuDraw();
    mainMenuKeys();
    platform::waitRetraceForInput();
    rotatePalette(cycleFirst, cycleLast);
    if (mainMenu.fadeLevel < fullBrightness) {
        ++mainMenu.fadeLevel;
        setPaletteBrightness(basePalette, static_cast<uint16_t>(mainMenu.fadeLevel));
    }
    if (!mainMenu.screenHold)
        copyBlock(pixelAt(menuBuffer, 0, menuTop), pixelAt(platform::graphicsPage(), 0, menuTop), menuBytes);
}

// Steps the brightness from 32 down to 0, one level a retrace. Blood counts and kill messages are
// then worked out again, as the options may have changed in the menu.
int mainMenuClose() {
    for (int level = fullBrightness; level >= 0; --level) {
        waitRetrace();
        setPaletteBrightness(basePalette, static_cast<uint16_t>(level));
    }
    computeBloodCounts();
    rebuildKillMessages();
    return mainMenu.command;
}

int runMainMenu(uint8_t gameOver) {
    mainMenuOpen(gameOver);
    while (!mainMenu.done) mainMenuFrame();
    return mainMenuClose();
}
