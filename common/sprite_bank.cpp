#include "common/sprite_bank.h"

#include <cstring>

#include "common/files.h"
#include "common/random.h"

uint8_t* sprites16 = nullptr;
uint8_t* sprites7 = nullptr;
uint8_t* sprites4 = nullptr;

// The file keeps each sprite column by column; everything that draws wants rows.
void transposeBank(uint8_t* bank, int count, int size) {
    uint8_t scratch[256];
    const int bytes = size * size;
    for (int i = 0; i < count; ++i) {
        uint8_t* sprite = bank + i * bytes;
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c) scratch[r * size + c] = sprite[c * size + r];
        std::memcpy(sprite, scratch, bytes);
    }
}

void fillTextureSprites(uint8_t firstDirtColour) {
    // One draw per pixel and sprite, interleaved in this order, so the textures depend on the
    // seed exactly as they always have.
    uint8_t* holeA = sprite16(holeTextureSprite);
    uint8_t* holeB = sprite16(holeTextureSprite + 1);
    uint8_t* dirtA = sprite16(dirtTextureSprite);
    uint8_t* dirtB = sprite16(dirtTextureSprite + 1);
    uint8_t* dirt2A = sprite16(dirt2TextureSprite);
    uint8_t* dirt2B = sprite16(dirt2TextureSprite + 1);
    for (int p = 0; p < 256; ++p) {
        holeA[p] = static_cast<uint8_t>(160 + Random(4));
        holeB[p] = static_cast<uint8_t>(160 + Random(4));
        dirtA[p] = static_cast<uint8_t>(firstDirtColour + Random(4));
        dirtB[p] = static_cast<uint8_t>(firstDirtColour + Random(4));
        dirt2A[p] = static_cast<uint8_t>(94 + Random(4));
        dirt2B[p] = static_cast<uint8_t>(94 + Random(4));
    }
}

void loadGraphicsBank(const char* fileName) {
    if (!sprites16 || !sprites7 || !sprites4) return;

    // Whatever a short or missing file cannot fill stays blank rather than heap leftovers.
    std::memset(sprites16, 0, sprites16Bytes);
    std::memset(sprites7, 0, sprites7Bytes);
    std::memset(sprites4, 0, sprites4Bytes);

    const std::string file = platform::findBank(fileName);
    readFileBlock(file, sprites16, sprites16FileOffset, sprites16Bytes);
    readFileBlock(file, sprites7, sprites7FileOffset, sprites7Bytes);
    readFileBlock(file, sprites4, sprites4FileOffset, sprites4Bytes);

    transposeBank(sprites16, sprites16Count, 16);
    transposeBank(sprites7, sprites7Count, 7);
    transposeBank(sprites4, sprites4Count, 4);

    fillTextureSprites(12);

    seedRandomFromClock();
}
