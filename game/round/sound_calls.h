// Playing a sound of the bank by its number, the way every game event does: only while sound is
// on, with a tag the caller names, never looping.
#pragma once

void playSoundNumber(int sound, int tag);

// Plays one of `variants` sounds from `first` on, drawn at random. The draw belongs to the call,
// so with sound off neither is made.
void playSoundVariant(int first, int variants, int tag);
