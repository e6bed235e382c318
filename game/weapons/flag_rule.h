// The capture rule of a dropped flag, asked by the fragment update when a flag fragment (kind 21
// or 22) touches a worm. It belongs with the game-type rules (game/round/rules.cpp).
#pragma once

// True when worm 0 or 1 takes the flag of this fragment kind: the worm then carries it and the
// caller frees the fragment.
bool takeDroppedFlag(int worm, int kind);
