// The options screen of one player: name, health, worm colour with a live preview, the seven key
// bindings and who controls the worm.
#pragma once

#include <cstdint>

constexpr int playerRowCount = 13;

enum PlayerRow : uint8_t {
    playerRowName = 0,
    playerRowHealth = 1,
    playerRowRed = 2,
    playerRowGreen = 3,
    playerRowBlue = 4,
    playerRowFirstKey = 5,  // "Aim Up" .. "Jump", in binding order
    playerRowLastKey = 11,
    playerRowController = 12,
};

// Runs the screen for player 0 or 1 until Esc.
void playerOptionsScreen(int player);

// The steps of one frame, so a test can drive them.
struct PlayerScreenState {
    int player;
    int row;       // 0..12
    int counter4;  // frames modulo 4: held Left and Right act on 0
    bool done;
};
void playerScreenDraw(const PlayerScreenState& s);
void playerScreenKeys(PlayerScreenState& s);
