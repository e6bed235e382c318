// The hard CPU player: a second CPU opponent beside the original one. Like the original it only
// writes the keyDown entries of its player's seven bound keys once a frame, so the worm obeys the
// same rules as a person's, and a recording of a game with it replays to the byte.
//
// It plans on what it reads: a coarse map of the arena's terrain with the cost of crossing each
// cell (open air, dirt to dig, rock that stops it), distances to its goal over that map, and the
// flight of a shot stepped ahead pixel by pixel. None of it writes the game's state: no random
// draw, no pool slot, no arena pixel, no sound. Its own memory (the map, the plan, a few counters)
// is rebuilt from the game whenever a new game starts.
#pragma once

#include <cstdint>

// Runs for a worm whose controller is the hard CPU player every frame, alive, dead or out of lives.
void updateHardCpuPlayer(int worm);

// The weapons the player wants in its five slots for this game type and the arena now built, best
// first, as weapon numbers; returns how many it wrote (at most 40).
int hardCpuWeaponPreferences(uint8_t* weapons);

// Steps a shot of the weapon fired from worm's muzzle along aim direction aim, as the shot update
// moves it (launch point, speed, speed factor, gravity, bounces, timer, terrain, both worms'
// sprites), without its random spread and for at most maxSteps steps: whether it reaches the other
// worm (where that worm will be by then, at its present speed) or the one that fired it first, and
// where it meets terrain. A weapon whose shots dig is followed on through as much dirt as the shots
// left in its magazine would dig away, as a tunnel to the other worm: hitsThroughDirt.
struct ShotForecast {
    bool hitsEnemy;        // with nothing in the way
    bool hitsSelf;
    bool hitsThroughDirt;  // after digging through dirtCrossed pixels of dirt
    int x, y;              // where it first meets terrain or a worm, or where the forecast ended
    int dirtCrossed;
};
ShotForecast forecastShot(int worm, int weapon, int aim, int maxSteps);

// Forgets the plan of both players (a new game, or a test building a fresh situation).
void resetHardCpuPlayers();
