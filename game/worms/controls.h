// What the movement keys do to a worm that is in play: jump, walk, turn about, and dig.
#pragma once

// "Jump" without "Change": lets go of the rope, and jumps off the ground.
void jumpKey(int worm);
// "Move Left" / "Move Right": walk and turn; both together dig once per press of the pair.
void walkAndDig(int worm);
// Digs the two holes along the aim that make a tunnel, throwing dirt clods.
void digTunnel(int worm);
// Turns the worm to face left (0) or right (1), mirroring its aim.
void turnWorm(int worm, int facing);
