// Draws the desktop icon from our graphics bank: player 1's worm aiming up and to the right, on
// the arena's open background above a strip of dirt, enlarged without smoothing.
//
//   desktop_icon GRUBO.CHR OUTPUT_DIR      (writes OUTPUT_DIR/SIZE/grubo.png for the sizes of an icon
//                                           theme: 16, 32, 48, 64, 128 and 256 pixels)
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/palette.h"
#include "common/sprite_bank.h"
#include "platform/pc/platform.h"

namespace {

constexpr int size = 16;
constexpr int openBackground = 161, dirt = 13, dirtRim = 1;
// The worm's picture: body frames start at sprite 16, seven aim frames a pose; the body fills
// columns 2..11 and rows 0..8 of its sprite.
constexpr int wormFrame = 16 + 4;

uint8_t bank16[sprites16Bytes], bank7[sprites7Bytes], bank4[sprites4Bytes];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: desktop_icon GRUBO.CHR OUTPUT_DIR\n");
        return 2;
    }
    sprites16 = bank16;
    sprites7 = bank7;
    sprites4 = bank4;
    loadGraphicsBank(argv[1]);

    uint8_t icon[size * size];
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) icon[y * size + x] = y < 13 ? openBackground : y == 13 ? dirtRim : dirt + (x + y) % 3;
    const uint8_t* worm = sprite16(wormFrame);
    for (int r = 0; r < 9; ++r)
        for (int c = 2; c <= 11; ++c)
            if (const uint8_t v = worm[r * 16 + c]) icon[(r + 4) * size + c + 1] = v;

    for (const int scale : {1, 2, 3, 4, 8, 16}) {
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / std::to_string(size * scale);
        std::filesystem::create_directories(dir);
        if (!platform::writeIndexedPng((dir / "grubo.png").string(), icon, size, size, basePalette, scale)) {
            std::fprintf(stderr, "desktop_icon: cannot write %s\n", (dir / "grubo.png").c_str());
            return 1;
        }
    }
    return 0;
}
