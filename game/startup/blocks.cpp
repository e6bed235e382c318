#include "game/startup/blocks.h"

#include "common/sprite_bank.h"
#include "platform/pc/platform.h"

uint8_t* frameBuffer = nullptr;
uint8_t* menuBuffer = nullptr;

namespace {

void* fixedBlock(size_t bytes) {
    void* p = platform::heapAlloc(bytes);
    if (!p) platform::outOfMemoryStop();
    return p;
}

}  // namespace

void allocateFixedBlocks() {
    frameBuffer = static_cast<uint8_t*>(fixedBlock(64000));
    menuBuffer = static_cast<uint8_t*>(fixedBlock(320 * menuBufferRows));
    // The pools and the worm table are static storage; the heap is charged their sizes, so a
    // machine short of memory runs short at the same point as before.
    fixedBlock(1386);   // bonuses
    fixedBlock(12020);  // shots
    fixedBlock(4907);   // explosions
    fixedBlock(12020);  // fragments
    fixedBlock(11917);  // blood drops
    sprites16 = static_cast<uint8_t*>(fixedBlock(sprites16Count * 256));
    sprites7 = static_cast<uint8_t*>(fixedBlock(sprites7Count * 49));
    sprites4 = static_cast<uint8_t*>(fixedBlock(sprites4Count * 16));
    fixedBlock(510);  // worm table
}
