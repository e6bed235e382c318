// grubolev, the arena editor: a 300 x 200 window onto the 504 x 350 arena beside a column of two
// tool icons, driven by the mouse (dig holes, put stones, scroll at the screen edges) and a few
// Alt keys (load, save, clear). It writes the arena files the game loads.
#pragma once

#include <cstdint>
#include <string>

#include "common/arena.h"
#include "editor/mouse_keys.h"

namespace editor {

// The screen: the tool column on the left, the arena window right of it.
constexpr int toolColumnWidth = 20;
constexpr int windowWidth = 300;
constexpr int windowHeight = 200;
// The window never shows row 349 or columns beyond 502.
constexpr int16_t maxCameraX = arenaWidth - windowWidth - 1;    // 203
constexpr int16_t maxCameraY = arenaHeight - windowHeight - 1;  // 149

enum Tool : uint8_t { holeTool = 0, stoneTool = 1 };

// The arena pixel shown at the window's top-left corner.
extern int16_t cameraX, cameraY;
extern uint8_t tool;
extern uint8_t stone;  // 0..8, see tools.h
// The current arena name (at most 12 characters; the file is the name + ".lev").
constexpr size_t maxNameLength = 12;
extern std::string arenaName;
// Set when Esc has been read: the loop ends after this pass.
extern bool quitRequested;

// The pointer in screen columns (the driver's x halved) and rows, now and one pass ago.
extern MouseState pointer, previousPointer;

extern uint8_t* frameBuffer;
// The editor's palette: the game's, with the rocks in plain greys so that stones stand out from
// the dirt, and the hole shape's fill shown light so the hole cursor reads over any ground.
extern uint8_t editorPalette[768];

constexpr const char* helpLine =
    "ALT+L=Load   ALT+S=Save   ALT+C=Clear   Mouse: Left=Put  Right=Change stone";
constexpr const char* titleLine = "Grubo Level Editor v0.22";

// The editor's blocks from the conventional heap: the 16 x 16 bank, the frame and the lists of
// the compact form. The arena rows come first, from allocRowTable.
void allocateEditorBlocks();
// The 16 x 16 bank from the graphics bank file, turned into rows, with the editor's texture
// sprites painted over it. The generator is not seeded first.
void loadEditorSprites(const char* fileName = "grubo.chr");
void buildEditorPalette();

// Steps of one pass of the editor loop, in order.
void handlePointer(const MouseState& driver);  // tools and edge scrolling, from a driver reading
void handleKeys();                             // Alt+L, Alt+S, Alt+C, Esc
void drawEditorFrame(uint8_t* frame);          // window, icons, help line, cursor
void editorPass();                             // all of it, then the retrace and the copy
void runEditorLoop();

// The two modal dialogs.
void runLoadList();
void runSavePrompt();

// The whole program, from its first message to its title line; returns the exit code.
int runEditor();

}  // namespace editor
