#include "game/menus/text_entry.h"

#include "common/files.h"
#include "common/graphics.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_draw.h"
#include "game/render/palette.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/worms/keyboard.h"
#include "platform/pc/platform.h"

namespace {

constexpr uint8_t backspaceKey = 8;
constexpr uint8_t enterKey = 13;
constexpr uint8_t escKey = 27;
constexpr int fileNameLength = 8;

// The strip of the file-name dialogs, over "Current Options: " on the left of the menu.
constexpr int dialogX = 33;
constexpr int dialogY = 64;
constexpr int dialogWidth = 120;
constexpr int dialogRows = 8;
constexpr char fileNamePrompt[] = "Filename: ";

uint8_t upperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The dialogs take their keys from the console: the game's handler steps aside until they end.
void beginConsoleInput() {
    mainMenu.screenHold = 1;
    removeKeyboard();
}

void endConsoleInput() { installKeyboard(); }

void drawFileNameStrip(const std::string& text) {
    const std::string shown = fileNamePrompt + text + "_";
    copyRect(pixelAt(frameBuffer, dialogX, dialogY), pixelAt(menuBuffer, dialogX, dialogY), dialogWidth, dialogRows);
    fillPanel(pixelAt(menuBuffer, dialogX, dialogY), textWidth(shown), 7, 0);
    drawText(dialogX + 2, dialogY + 1, shown, entryColour, menuBuffer);
    copyRect(pixelAt(menuBuffer, dialogX, dialogY), pixelAt(platform::graphicsPage(), dialogX, dialogY), dialogWidth,
             dialogRows);
}

// Runs a file-name dialog; true when it ended with Enter, with the name in text.
bool fileNameDialog(bool forLoading, std::string& text) {
    beginConsoleInput();
    text = currentSetName.str();
    bool accepted = false;
    for (;;) {
        drawFileNameStrip(text);
        const uint8_t key = upperCase(platform::readKey());
        if (key == escKey) break;
        if (key == enterKey) {
            if (!forLoading || fileExists(text + ".dat")) {
                accepted = true;
                break;
            }
            continue;
        }
        fileNameKey(text, key);
    }
    endConsoleInput();
    playMenuSound(soundSelect);
    return accepted;
}

// The in-place strip of the number and name entries: from ten pixels left of the text to the
// right edge of the screen, eight rows from y.
void drawEntryStrip(int16_t y, int16_t x, const std::string& text) {
    const std::string shown = text + "_";
    const int w = textWidth(shown);
    int left = x - w / 2 - 10;
    if (left < 0) left = 0;
    const int16_t width = static_cast<int16_t>(frameWidth - left);
    copyRect(pixelAt(frameBuffer, left, y), pixelAt(menuBuffer, left, y), width, 8);
    int panel = x - w / 2 - 2;
    if (panel < 0) panel = 0;
    // A long name would run past the right edge; the panel stops there.
    const int panelWidth = w < frameWidth - panel ? w : frameWidth - panel;
    fillPanel(pixelAt(menuBuffer, panel, y), static_cast<int16_t>(panelWidth), 7, 0);
    drawText(static_cast<int16_t>(x - w / 2), static_cast<int16_t>(y + 1), shown, entryColour, menuBuffer);
    copyRect(pixelAt(menuBuffer, left, y), pixelAt(platform::graphicsPage(), left, y), width, 8);
}

int digitCount(int32_t value) {
    int n = 1;
    while (value >= 10 || value <= -10) {
        value /= 10;
        ++n;
    }
    return n;
}

// A save that failed (a full disk, a read-only directory or file) says why on the dialog's row
// until a key is pressed, and the menu goes on: the options are still live and can be saved
// under another name.
void showSaveFailure(const std::string& why) {
    fflush(stdout);
    fprintf(stderr, "Options not saved: %s\n", why.c_str());
    beginConsoleInput();
    const std::string shown = "Not saved: " + why;
    const int16_t width = static_cast<int16_t>(frameWidth - dialogX);
    copyRect(pixelAt(frameBuffer, dialogX, dialogY), pixelAt(menuBuffer, dialogX, dialogY), width, dialogRows);
    const int textW = textWidth(shown);
    fillPanel(pixelAt(menuBuffer, dialogX, dialogY), static_cast<int16_t>(textW < width ? textW : width), 7, 0);
    drawText(dialogX + 2, dialogY + 1, shown, entryColour, menuBuffer);
    copyRect(pixelAt(menuBuffer, dialogX, dialogY), pixelAt(platform::graphicsPage(), dialogX, dialogY), width,
             dialogRows);
    if (platform::readKey() == 0) platform::readKey();  // an extended key's second byte
    endConsoleInput();
}

}  // namespace

int32_t parseDecimal(std::string_view digits) {
    uint32_t value = 0;  // wraps like the original's 32-bit arithmetic, never undefined
    for (char c : digits) value = value * 10 + static_cast<uint32_t>(static_cast<uint8_t>(c) - 48);
    return static_cast<int32_t>(value);
}

void fileNameKey(std::string& text, uint8_t key) {
    key = upperCase(key);
    if (key == backspaceKey) {
        if (!text.empty()) text.pop_back();
    } else if (allowedInFileName(key) && text.size() < fileNameLength) {
        text.push_back(static_cast<char>(key));
    }
}

void numberKey(std::string& text, uint8_t key, int digitLimit) {
    if (key == backspaceKey) {
        if (!text.empty()) text.pop_back();
    } else if (key >= '0' && key <= '9' && static_cast<int>(text.size()) < digitLimit) {
        text.push_back(static_cast<char>(key));
    }
}

void saveDialog() {
    std::string name, why;
    if (fileNameDialog(false, name) && !saveOptionSet(name, &why)) showSaveFailure(why);
}


void loadDialog() {
    std::string name;
    if (fileNameDialog(true, name)) loadOptionSet(name);
    setWormColours(0);
    setWormColours(1);
}

int32_t numberEntry(int16_t y, int16_t x, int32_t low, int32_t high, int32_t value, bool& entered) {
    beginConsoleInput();
    std::string text = std::to_string(value);
    const int digitLimit = digitCount(high);
    int32_t working = value;
    for (;;) {
        drawEntryStrip(y, x, text);
        const uint8_t key = platform::readKey();
        if (key == enterKey) break;
        numberKey(text, key, digitLimit);
        working = text.empty() ? low : parseDecimal(text);
    }
    endConsoleInput();
    if (working < low) working = low;
    if (working > high) working = high;
    entered = !text.empty();
    playMenuSound(soundSelect);
    return working;
}

std::string nameEntry(int16_t y, int16_t x, int maxLength, const std::string& initial, bool& entered) {
    beginConsoleInput();
    std::string text = initial;
    entered = true;
    for (;;) {
        drawEntryStrip(y, x, text);
        const uint8_t key = platform::readKey();
        if (key == escKey) {
            entered = false;
            break;
        }
        if (key == enterKey) break;
        if (key == backspaceKey) {
            if (!text.empty()) text.pop_back();
        } else if (static_cast<int>(text.size()) < maxLength) {
            text.push_back(static_cast<char>(key));
        }
    }
    endConsoleInput();
    playMenuSound(soundSelect);
    return text;
}
