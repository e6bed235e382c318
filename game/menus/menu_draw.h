// Small pieces every menu screen shares: addressing a 320-wide frame, shadowed text, the right-hand
// panel the option sub-screens draw on, the scroll bar of the long lists, and the menu sounds.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/graphics.h"

// The menu sounds (positions in the sound list), always played with tag 0 and no loop.
constexpr int soundMoveUp = 26;
constexpr int soundMoveDown = 27;
constexpr int soundSelect = 28;
void playMenuSound(int sound);

// Colours shared by the screens: the shimmering highlight, the text of edited lists, black.
constexpr uint8_t highlightColour = 168;
constexpr uint8_t listColour = 48;
constexpr uint8_t shadowColour = 0;
constexpr uint8_t entryColour = 50;

inline uint8_t* pixelAt(uint8_t* frame, int x, int y) { return frame + y * frameWidth + x; }

// Text with a one-pixel black drop shadow to the lower right.
void drawShadowedText(int x, int y, std::string_view text, uint8_t colour, uint8_t* frame);

// The right half of the menu, where the option list, the player options, the weapon options and the
// arena chooser live: 157 x 130 pixels at (163, 20).
constexpr int panelX = 163;
constexpr int panelY = 20;
constexpr int panelWidth = 157;
constexpr int panelRows = 130;
// The still picture of the frame buffer back into the menu buffer, under the panel.
void restorePanel();
// The panel of the menu buffer onto the screen.
void showPanel();

// A track of the given height with a thumb that shows which of total rows the first shown one is.
constexpr int scrollBarX = 314;
constexpr int scrollBarWidth = 4;
constexpr uint8_t scrollTrackColour = 0;
constexpr uint8_t scrollThumbColour = 48;
void drawScrollBar(uint8_t* frame, int y, int height, int first, int shown, int total);
