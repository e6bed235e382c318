// The once-per-frame update of both worms: the frame order of a worm's update, the terrain
// probes, step climbing, and friction, bounce, gravity and motion.
#pragma once

#include <cstdint>

constexpr int32_t wormGravity = 1500;
constexpr int32_t walkAcceleration = 5000;
constexpr int32_t walkSpeedLimit = 63536;
constexpr int32_t jumpImpulse = 65000;
constexpr int32_t bounceThreshold = 53248;  // above it a wall reverses the velocity
constexpr int probeMinX = 4, probeMaxX = 499;  // next-position bounds of the probes
constexpr int probeMinY = 5, probeMaxY = 344;
constexpr uint8_t edgeBlock = 5;                // added to a count beyond those bounds

// Worm 0 and then worm 1, each completely.
void updateWorms();
void updateWorm(int worm);

// Counts the solid probe points around the worm's next position (x + vx, y + vy) per direction,
// plus the arena-edge terms.
void probeTerrain(int worm);
// Lifts the worm one pixel onto a step (or lowers it under a ceiling step) and counts the sides
// again.
void climbStep(int worm);
// Ground friction, wall bounce or stop, gravity, then the move itself.
void moveWorm(int worm);
