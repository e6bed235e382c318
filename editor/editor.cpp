#include "editor/editor.h"

#include <algorithm>
#include <cstdio>

#include "common/arena.h"
#include "common/files.h"
#include "common/font.h"
#include "common/graphics.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "editor/level_file.h"
#include "editor/tools.h"
#include "platform/pc/platform.h"

namespace editor {

int16_t cameraX = 0, cameraY = 0;
uint8_t tool = holeTool;
uint8_t stone = 0;
std::string arenaName;
bool quitRequested = false;
MouseState pointer, previousPointer;
uint8_t* frameBuffer = nullptr;

namespace {

// The mouse arrow shown over the tool column.
constexpr int arrowSize = 10;
constexpr const char* arrowArt[arrowSize] = {
    "#.........",
    "##........",
    "###.......",
    "####......",
    "#####.....",
    "######....",
    "#######...",
    "####......",
    "#..##.....",
    "....##....",
};
constexpr uint8_t arrowColour = 50;
constexpr uint8_t helpColour = 50;

// The tool icons in the column.
constexpr int16_t iconX = 2;
constexpr int16_t holeIconY = 0;
constexpr int16_t stoneIconY = 20;
constexpr int stoneIconSprite = 5;

// Edge scrolling starts within this many columns or rows of a screen edge.
constexpr int scrollBorder = 4;

void* editorBlock(size_t bytes) {
    void* p = platform::heapAlloc(bytes);
    if (!p) platform::outOfMemoryStop();
    return p;
}

// A square image at a screen position, colour 0 left out, cut at the screen's edges.
void drawClipped(uint8_t* frame, int x, int y, int size, const uint8_t* image) {
    for (int r = 0; r < size; ++r) {
        const int py = y + r;
        if (py < 0 || py >= frameHeight) continue;
        for (int c = 0; c < size; ++c) {
            const int px = x + c;
            const uint8_t p = image[r * size + c];
            if (p != 0 && px >= 0 && px < frameWidth) frame[py * frameWidth + px] = p;
        }
    }
}

void drawSprite(uint8_t* frame, int x, int y, int sprite) { drawClipped(frame, x, y, 16, sprite16(sprite)); }

void drawArrow(uint8_t* frame, int x, int y) {
    uint8_t image[arrowSize * arrowSize];
    for (int r = 0; r < arrowSize; ++r)
        for (int c = 0; c < arrowSize; ++c) image[r * arrowSize + c] = arrowArt[r][c] == '#' ? arrowColour : 0;
    drawClipped(frame, x, y, arrowSize, image);
}

// The current stone as the cursor shows it: centred on the pointer, as it will land.
void drawStoneCursor(uint8_t* frame, int x, int y) {
    if (stone < firstBigRock) {
        drawSprite(frame, x - 8, y - 8, singleStoneSprites[stone]);
        return;
    }
    const uint8_t* rock = bigRockSprites[stone - firstBigRock];
    drawSprite(frame, x - 16, y - 16, rock[0]);
    drawSprite(frame, x, y - 16, rock[1]);
    drawSprite(frame, x - 16, y, rock[2]);
    drawSprite(frame, x, y, rock[3]);
}

bool isInWindow(int x) { return x >= toolColumnWidth; }

}  // namespace

void allocateEditorBlocks() {
    sprites16 = static_cast<uint8_t*>(editorBlock(sprites16Bytes));
    frameBuffer = static_cast<uint8_t*>(editorBlock(frameBytes));
    seedRecord.holes = static_cast<HolePoint*>(editorBlock(maxHolePoints * sizeof(HolePoint)));
    seedRecord.stones = static_cast<StonePoint*>(editorBlock(maxStones * sizeof(StonePoint)));
}

void handlePointer(const MouseState& driver) {
    previousPointer = pointer;
    pointer = {static_cast<int16_t>(driver.x / 2), driver.y, driver.buttons};
    const int x = pointer.x, y = pointer.y;
    const bool moved = pointer.x != previousPointer.x || pointer.y != previousPointer.y;
    const bool leftBefore = previousPointer.buttons & leftButton;
    const bool rightBefore = previousPointer.buttons & rightButton;

    // Holding the left button while moving digs a trail; holding it still digs once.
    if (moved || (previousPointer.buttons & (leftButton | rightButton)) == 0) {
        if (pointer.buttons & leftButton) {
            if (!isInWindow(x)) {
                if (y < 20) tool = holeTool;
                else if (y > 20 && y < 40) tool = stoneTool;
            } else {
                // The point under the cursor, less half a sprite: the hole or stone is centred on it.
                const int px = cameraX + x - toolColumnWidth - 8;
                const int py = cameraY + y - 8;
                if (tool == holeTool) digHole(px, py);
                else if (!leftBefore) putStone(px, py, stone);
            }
        }
        if ((pointer.buttons & rightButton) && tool == stoneTool && !rightBefore)
            stone = static_cast<uint8_t>(stone >= stoneKinds - 1 ? 0 : stone + 1);
    }

    // The nearer the edge, the faster the window moves.
    if (x < scrollBorder) cameraX = static_cast<int16_t>(std::max(0, cameraX - (5 - x)));
    if (x > frameWidth - 1 - scrollBorder)
        cameraX = static_cast<int16_t>(std::min<int>(maxCameraX, cameraX + (x - (frameWidth - 6))));
    if (y < scrollBorder) cameraY = static_cast<int16_t>(std::max(0, cameraY - (5 - y)));
    if (y > frameHeight - 1 - scrollBorder)
        cameraY = static_cast<int16_t>(std::min<int>(maxCameraY, cameraY + (y - (frameHeight - 6))));
}

void handleKeys() {
    if (!isKeyWaiting()) return;
    const uint8_t key = readKeyByte();
    if (key == 27) {
        quitRequested = true;
        return;
    }
    if (key != 0) return;
    switch (readKeyByte()) {
        case 31: runSavePrompt(); break;  // Alt+S
        case 38: runLoadList(); break;    // Alt+L
        case 46: freshArena(); break;     // Alt+C
        default: break;
    }
}

void drawEditorFrame(uint8_t* frame) {
    clearFrame(frame);
    // Two bands of 100 rows, as the copy steps through at most 100 rows at a time.
    copyBlockToFrame(arena.rows[cameraY] + cameraX, arenaWidth, windowWidth, 100, frame + toolColumnWidth);
    copyBlockToFrame(arena.rows[cameraY + 100] + cameraX, arenaWidth, windowWidth, 100,
                     frame + 100 * frameWidth + toolColumnWidth);
    drawSprite(frame, iconX, holeIconY, holeShapeSprite);
    drawSprite(frame, iconX, stoneIconY, stoneIconSprite);
    drawText(1, 193, helpLine, helpColour, frame);

    const int x = pointer.x, y = pointer.y;
    if (!isInWindow(x)) drawArrow(frame, x, y);
    else if (tool == holeTool) drawSprite(frame, x - 8, y - 8, holeShapeSprite);
    else drawStoneCursor(frame, x, y);
}

void editorPass() {
    MouseState driver;
    readMouse(driver);
    handlePointer(driver);
    handleKeys();
    drawEditorFrame(frameBuffer);
    // The editor always waits on its user: a script that is used up ends the run here at once
    // instead of turning frames until the tick limit.
    platform::waitRetraceForInput();
    copyFullFrame(frameBuffer);
}

void runEditorLoop() {
    quitRequested = false;
    while (!quitRequested) editorPass();
}

int runEditor() {
    resetRowTables();
    resetMouse();
    platform::consoleWrite("Initializing...\n");
    if (!mousePresent) {
        platform::consoleWrite("ERROR: Mouse driver not installed!\n");
        return 0;
    }
    platform::heapMark();
    if (!allocRowTable(arena, arenaWidth, arenaHeight)) {
        platform::consoleWrite("ERROR: Not enough memory!\n");
        platform::heapRelease();
        return 0;
    }
    allocateEditorBlocks();
    loadEditorSprites();
    buildMaterialUnions();
    buildEditorPalette();

    const auto& args = platform::commandLine();
    arenaName = args.empty() ? std::string() : args[0].substr(0, maxNameLength);
    if (!isPlainFileName(arenaName)) {
        // A path or a hidden name would read and write an arena outside the files directory.
        fflush(stdout);
        fprintf(stderr, "\"%s\" is not a plain file name; no arena is named\n", arenaName.c_str());
        arenaName.clear();
    }
    // A name whose file is missing, or a compact file that cannot be read, gives a fresh arena
    // under that name, which the save prompt then offers.
    bool loaded = false;
    if (!arenaName.empty() && fileExists(levelFileName(arenaName))) {
        const LoadResult result = loadLevel(arenaName);
        loaded = result == LoadResult::raw || result == LoadResult::compact;
    }
    if (!loaded) freshArena();

    setVideoMode(0x13);
    setPalette(editorPalette);
    runEditorLoop();

    setVideoMode(3);
    freeRowTable(arena);
    platform::heapRelease();
    platform::consoleWrite(std::string(titleLine) + "\n");
    return 0;
}

}  // namespace editor
