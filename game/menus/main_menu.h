// The main menu: the commands over a still picture of the arena, the option-set commands and the
// game-options list, until a command ends it.
#pragma once

#include <cstdint>

enum MenuCommand : int8_t { commandResume = 0, commandNewGame = 1, commandOptions = 2, commandQuit = 3 };

// Runs the main menu; returns 0 for "Resume Game", 1 for "New Game", 3 for "Quit".
int runMainMenu(uint8_t gameOver);

// The state of one visit of the menu. The sub-screens read the frame counter and set the hold
// flag when they have drawn on the screen themselves during the current frame.
struct MainMenuState {
    uint8_t gameOver;        // 1: no game to resume, "Resume Game" is not offered
    int8_t command;          // gameOver..3
    uint8_t editingOptions;  // the option list has the keys
    int8_t optionRow;        // 0..14, kept through the visit
    uint8_t counter5;        // menu frames modulo 5: held number keys step on 0
    int16_t fadeLevel;       // 0..32
    uint8_t screenHold;      // skip this frame's copy to the screen
    uint8_t done;
};
extern MainMenuState mainMenu;

// The steps of runMainMenu, so a test can drive one of them.
void mainMenuOpen(uint8_t gameOver);
void mainMenuDraw();
void mainMenuKeys();
void mainMenuFrame();
int mainMenuClose();
