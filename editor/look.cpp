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
    // fills the hole tool's icon and pointer: the dark floor of a hole, a shade under the tunnels'
    // background so that it reads as depth (the shape's bevel and rim outline it).
    editorPalette[6 * 3] = 14;
    editorPalette[6 * 3 + 1] = 7;
    editorPalette[6 * 3 + 2] = 2;
}

void loadEditorSprites(const char* fileName) {
    if (!sprites16) return;
    std::memset(sprites16, 0, sprites16Bytes);
    readFileBlock(platform::findBank(fileName), sprites16, sprites16FileOffset, sprites16Bytes);

    transposeBank(sprites16, sprites16Count, 16);
    // The same draws as the game's loader, but the dirt texture is a shade lighter (14..17), so
    // that dirt the editor adds stands apart from the generated dirt.
    fillTextureSprites(14);
}

}  // namespace editor
