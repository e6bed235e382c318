// The editor's own look: its palette and the 16 x 16 bank with its texture sprites.
#include <cstring>

#include "common/files.h"
#include "common/palette.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "editor/editor.h"

namespace editor {

uint8_t editorPalette[768];

void buildEditorPalette() {
    std::memcpy(editorPalette, startPalette, sizeof editorPalette);
    // The rock colours as neutral greys 19, 21, ..., 39.
    for (int c = 19; c <= 29; ++c) {
        const uint8_t grey = static_cast<uint8_t>(19 + 2 * (c - 19));
        editorPalette[c * 3] = editorPalette[c * 3 + 1] = editorPalette[c * 3 + 2] = grey;
    }
    // Colour 6 is what the hole shape digs with; in the game it never reaches the screen, here it
    // fills the hole tool's icon and cursor.
    editorPalette[6 * 3] = 50;
    editorPalette[6 * 3 + 1] = 50;
    editorPalette[6 * 3 + 2] = 54;
}

void loadEditorSprites(const char* fileName) {
    if (!sprites16) return;
    std::memset(sprites16, 0, sprites16Bytes);
    readFileBlock(fileName, sprites16, sprites16FileOffset, sprites16Bytes);

    // The file keeps each sprite column by column; the stampers want rows.
    uint8_t scratch[256];
    for (int i = 0; i < sprites16Count; ++i) {
        uint8_t* sprite = sprite16(i);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) scratch[r * 16 + c] = sprite[c * 16 + r];
        std::memcpy(sprite, scratch, sizeof scratch);
    }

    // The same interleaved draws as the game's loader, but the dirt texture is a shade lighter
    // (14..17), so that dirt the editor adds stands apart from the generated dirt.
    uint8_t* holeA = sprite16(holeTextureSprite);
    uint8_t* holeB = sprite16(holeTextureSprite + 1);
    uint8_t* dirtA = sprite16(dirtTextureSprite);
    uint8_t* dirtB = sprite16(dirtTextureSprite + 1);
    uint8_t* dirt2A = sprite16(dirt2TextureSprite);
    uint8_t* dirt2B = sprite16(dirt2TextureSprite + 1);
    for (int p = 0; p < 256; ++p) {
        holeA[p] = static_cast<uint8_t>(160 + Random(4));
        holeB[p] = static_cast<uint8_t>(160 + Random(4));
        dirtA[p] = static_cast<uint8_t>(14 + Random(4));
        dirtB[p] = static_cast<uint8_t>(14 + Random(4));
        dirt2A[p] = static_cast<uint8_t>(94 + Random(4));
        dirt2B[p] = static_cast<uint8_t>(94 + Random(4));
    }
}

}  // namespace editor
