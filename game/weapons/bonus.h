// Bonus boxes: creation, placement and their fall.
#pragma once

// Tries to create one bonus in the first free slot of 1..maxBonuses.
void spawnBonus();
// The spot may take the bonus of that slot: no solid pixel in the 5 x 5 square around it, and no
// other bonus within 30 pixels of where this one will land.
bool isBonusSpotFree(int x, int y, int slot);
// One frame of the bonus in that slot: fall, bounce, expire.
void updateBonus(int slot);
