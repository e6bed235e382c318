#include "game/round/sound_calls.h"

#include "game/sound/sound.h"

void playSoundNumber(int sound, int tag) {
    if (!soundEnabled || sound < 1 || sound > soundCount) return;
    playSound(soundTable[sound], static_cast<uint8_t>(tag), false);
}
