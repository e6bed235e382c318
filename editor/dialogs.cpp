// The load list and the save prompt: small modal loops over the editor's picture.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/graphics.h"
#include "editor/editor.h"
#include "editor/level_file.h"
#include "platform/pc/platform.h"

namespace editor {

namespace {

constexpr uint8_t panelColour = 7;
constexpr uint8_t labelColour = 50;
constexpr uint8_t entryColour = 48;
constexpr uint8_t selectedColour = 168;
constexpr int shownEntries = 10;
constexpr size_t maxListedNames = 1000;

constexpr uint8_t keyBackspace = 8;
constexpr uint8_t keyEnter = 13;
constexpr uint8_t keyEsc = 27;
constexpr uint8_t scanUp = 72, scanLeft = 75, scanRight = 77, scanDown = 80;

uint8_t* at(uint8_t* frame, int x, int y) { return frame + y * frameWidth + x; }

// The arena files of the current directory in the order the directory search gives them. The
// names keep up to the editor's own name length, so whatever the save prompt wrote can be
// loaded back from here.
std::vector<std::string> listLevelNames() {
    std::vector<std::string> names;
    for (const std::string& file : platform::findFiles("*.lev")) {
        if (names.size() >= maxListedNames) break;
        // Only a name the prompt could have typed (control bytes would be drawn as they are).
        if (file.size() < 4 || !platform::isPlainFileName(file.substr(0, file.size() - 4))) continue;
        names.push_back(file.substr(0, std::min(file.size() - 4, maxNameLength)));
    }
    return names;
}

// One block of ink filling a glyph cell: the save prompt erases its field with rows of them.
struct SolidBlock {
    uint8_t glyph[glyphSlotBytes];
    SolidBlock() {
        for (int i = 0; i < glyphSlotBytes; ++i) glyph[i] = (i < glyphRows * glyphColumns && i % glyphColumns < 7) ? 1 : 0;
        glyph[glyphAdvanceByte] = 7;
    }
};

void eraseNameField(uint8_t* screen) {
    static const SolidBlock block;
    for (int row = 0; row < 2; ++row)
        for (size_t k = 0; k < maxNameLength; ++k)
            drawGlyph(static_cast<int16_t>(132 + 7 * k), static_cast<int16_t>(86 + row), screen, block.glyph, 0);
}

// A save that failed says why under the prompt, which stays open with the arena untouched, so
// that space can be freed or another name chosen.
void showSaveFailure(uint8_t* screen, const std::string& why) {
    fflush(stdout);
    fprintf(stderr, "Arena not saved: %s\n", why.c_str());
    const std::string shown = "NOT SAVED: " + why;
    fillRect(at(screen, 0, 106), static_cast<int16_t>(frameWidth), 9, 0);
    drawText(static_cast<int16_t>(std::max(0, 160 - textWidth(shown) / 2)), 108, shown, labelColour, screen);
}

}  // namespace

void runLoadList() {
    fillRect(at(frameBuffer, 110, 50), 100, 110, panelColour);
    drawText(112, 52, "LOAD:", labelColour, frameBuffer);

    const std::vector<std::string> names = listLevelNames();
    const int count = static_cast<int>(names.size());
    int selected = 0;
    const std::string current = platform::upperCase(arenaName);
    for (int i = 0; i < count; ++i)
        if (platform::upperCase(names[i]) == current) {
            selected = i;
            break;
        }
    // Show as many entries as there are, up to ten, with the selection among them.
    int first = std::max(0, std::min(selected, count - shownEntries));

    for (;;) {
        fillRect(at(frameBuffer, 120, 60), 80, 90, 0);
        for (int k = 0; k < shownEntries && first + k < count; ++k)
            drawText(125, static_cast<int16_t>(65 + 8 * k), names[first + k],
                     first + k == selected ? selectedColour : entryColour, frameBuffer);
        waitRetrace();
        copyFullFrame(frameBuffer);

        uint8_t key = readKeyByte();
        const bool extended = key == 0;
        if (extended) key = readKeyByte();
        if (!extended && key == keyEnter) {
            if (count > 0) {
                arenaName = names[selected];
                loadLevel(arenaName);
            }
            return;
        }
        if (!extended && key == keyEsc) return;
        if (!extended) continue;
        if ((key == scanUp || key == scanLeft) && selected > 0) {
            --selected;
            if (selected < first) first = selected;
        } else if ((key == scanDown || key == scanRight) && selected < count - 1) {
            ++selected;
            if (selected >= first + shownEntries) first = selected - shownEntries + 1;
        }
    }
}

void runSavePrompt() {
    uint8_t* screen = platform::graphicsPage();
    fillRect(at(screen, 100, 75), 120, 30, panelColour);
    drawText(106, 87, "SAVE:", labelColour, screen);
    std::string name = arenaName;

    for (;;) {
        eraseNameField(screen);
        drawText(133, 87, name + "_", labelColour, screen);
        uint8_t key = readKeyByte();
        if (key == 0) {
            // Arrows and the like have no character to add; their scan code is read and dropped.
            readKeyByte();
            continue;
        }
        if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 32);
        if (key == keyBackspace) {
            if (!name.empty()) name.pop_back();
        } else if (key == keyEnter) {
            arenaName = name;
            std::string why;
            if (saveLevel(arenaName, why)) return;
            showSaveFailure(screen, why);
        } else if (key == keyEsc) {
            return;
        } else if (allowedInFileName(key) && name.size() < maxNameLength) {
            // Only the characters of a plain file name, so the arena is saved in the files
            // directory and nowhere else.
            name.push_back(static_cast<char>(key));
        }
    }
}

}  // namespace editor
