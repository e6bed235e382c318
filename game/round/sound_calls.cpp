/*
 * Starts a sound from its number by looking up soundTable, dropping a number outside 1..soundCount
 * before it can index past the table's ends.
 */
#include "game/round/sound_calls.h"

#include "common/random.h"
#include "game/sound/sound.h"

void playSoundNumber(int sound, int tag) {
    if (!soundEnabled || sound < 1 || sound > soundCount) return;
    playSound(soundTable[sound], static_cast<uint8_t>(tag), false);
}

void playSoundVariant(int first, int variants, int tag) {
    if (!soundEnabled) return;
    playSoundNumber(first + static_cast<int>(Random(static_cast<uint32_t>(variants))), tag);
}
