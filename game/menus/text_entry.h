// The small modal editors of the menus: the "Filename: " dialogs that save and load option sets,
// and the in-place number and name entries. They read characters one at a time through the
// console, so the game's keyboard handler is taken out while they run and put back (with every key
// released) when they end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The dialogs of keys S and L of the main menu.
void saveDialog();
void loadDialog();

// Edits a number in place at screen row y, centred on column x. Only digits, at most as many as
// the upper limit has, and Backspace; only Enter ends it. The result is held to the limits;
// entered is false when the field was left empty (the result is then the lower limit).
int32_t numberEntry(int16_t y, int16_t x, int32_t low, int32_t high, int32_t value, bool& entered);

// Edits a text in place at screen row y, centred on column x, up to maxLength characters. Enter
// and Esc end it; the edited text is returned either way, entered is false after Esc.
std::string nameEntry(int16_t y, int16_t x, int maxLength, const std::string& initial, bool& entered);

// value x 10 + digit for each character, in 32 bits, without checks.
int32_t parseDecimal(std::string_view digits);

// What one character does to the text of each editor (the dialogs' own rules, exposed for tests).
// The file-name dialogs: the character is upper-cased first; Backspace removes the last character,
// "0".."9", "A".."Z" and the capitals 142, 143, 153 are appended up to 8 characters.
void fileNameKey(std::string& text, uint8_t key);
// The number entry: digits up to digitLimit, Backspace.
void numberKey(std::string& text, uint8_t key, int digitLimit);
