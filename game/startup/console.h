// The text-mode console the game uses before and after the graphics mode.
#pragma once

#include <cstdint>
#include <string>

// Clears the whole text screen to grey on black and puts the cursor at the top left.
void clearTextScreen();

// Writes text straight into the text page at (column, row), honouring colour escapes (a byte 0,
// then the foreground, then the background); the colour starts grey on black. The cursor moves
// there before and past the text after; then a line break goes to standard output.
void textTitleLine(uint8_t column, uint8_t row, const std::string& text);

// Reads and drops every key waiting in the console.
void flushKeyboard();

// The title row: the program's name and version, padded to the width of the screen.
std::string titleText();
