// A worm's life cycle inside its update: bonus pick-ups, bleeding and death, waiting and respawn.
#pragma once

// Takes the bonuses lying in the worm's pick-up window.
void pickUpBonuses(int worm);
// Bleeds when badly hurt, then dies when health is below 1.
void bleedAndDie(int worm);
// While not alive: Fire asks to respawn, the timer runs out, a spot is chosen, and the worm comes
// alive once its camera has arrived there.
void waitAndRespawn(int worm);
