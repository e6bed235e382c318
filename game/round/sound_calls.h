// Playing a sound of the bank by its number, the way every game event does: only while sound is
// on, with a tag the caller names, never looping.
#pragma once

void playSoundNumber(int sound, int tag);
