// Aiming, firing and weapon slots: the steps of a worm's update that handle the weapons.
#pragma once

// Turns the player's guided shots with the walk keys and frees the walk keys again afterwards.
void steerGuidedShots(int worm);
// Moves the aim by its angular speed and applies the aim keys.
void updateAim(int worm);
// Fire delays, reloading, the muzzle timer, firing, the looping fire sound and shell casings.
void updateFiring(int worm);
// Traces the aiming line of weapons with a sight.
void updateSightLine(int worm);
// "Change" held: switches slots with the walk keys.
void selectSlot(int worm);
