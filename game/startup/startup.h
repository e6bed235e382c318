// The program body of the game: start-up, the flow between menu and rounds, shutdown.
#pragma once

// Runs the whole program and returns its exit code.
int programBody();

// The top-level flow; returns when the player chooses "Quit".
void runGame();

// "New Game" chosen in the menu: the arena rebuilt if the options ask for it (with its message),
// the worms and pools reset. The round itself then begins with beginRound(true).
void prepareNewGame();
