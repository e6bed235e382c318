#include "game/round/sound_calls.h"

#include "game/sound/sound.h"

// The mixer's play operation is not in the sound unit's interface yet; until it is, events are
// silent here.
void playSoundNumber(int sound, int tag) {
    if (!soundEnabled) return;
    (void)sound;
    (void)tag;
}
