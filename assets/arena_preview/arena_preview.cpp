// Writes pictures of arenas for review: several generated from different clock times (the seed
// buildArena would take at that time) and one loaded from an arena file made here, each shaded
// and drawn through the base palette, plus enlarged crops where shadows and rims can be judged.
//
// usage: arena_preview_tool GRUBO.CHR OUTPUT_DIRECTORY
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/palette.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "game/arena/arena_build.h"
#include "game/startup/options.h"
#include "platform/pc/platform.h"

namespace {

std::string outputDirectory;

void writeArena(const std::string& name) {
    std::string file = outputDirectory + "/" + name + ".png";
    if (!platform::writeIndexedPng(file, arena.rows[0], arenaWidth, arenaHeight, basePalette, 2))
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    else
        std::printf("%s\n", file.c_str());
}

void writeCrop(const std::string& name, int x0, int y0, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = arenaPixel(x0 + x, y0 + y);
    std::string file = outputDirectory + "/" + name + ".png";
    if (platform::writeIndexedPng(file, pixels.data(), width, height, basePalette, 6)) std::printf("%s\n", file.c_str());
}

// The same picture in false colours by material, where the eye cannot tell the palette's close
// shades apart: dirt brown, dirt2 olive, rock grey, rims yellow, lit background light blue,
// shadowed background dark blue, anything else magenta.
void writeMaterials(const std::string& name) {
    uint8_t palette[paletteBytes];
    for (int c = 0; c < 256; ++c) {
        uint8_t r = 63, g = 0, b = 63;
        if (c == 1 || c == 2) r = 63, g = 63, b = 0;
        else if (rockSet.contains(c)) r = g = b = 40;
        else if (dirtSet.contains(c)) r = 40, g = 24, b = 8;
        else if (dirt2Set.contains(c)) r = 30, g = 36, b = 10;
        else if (litBackgroundSet.contains(c)) r = 30, g = 50, b = 63;
        else if (isShadowedBackground(c)) r = 0, g = 0, b = 30;
        palette[c * 3] = r, palette[c * 3 + 1] = g, palette[c * 3 + 2] = b;
    }
    std::string file = outputDirectory + "/" + name + ".png";
    if (platform::writeIndexedPng(file, arena.rows[0], arenaWidth, arenaHeight, palette, 2))
        std::printf("%s\n", file.c_str());
}

// A hand-made arena: open background above a dirt floor, floating rock slabs and dirt pillars
// whose shadows must fall down and to the left, a dug rim, and a strip of passable colour 130
// that casts no shadow.
void writeHandMadeArenaFile(const std::string& fileName) {
    std::vector<uint8_t> bytes(arenaFileBytes);
    auto at = [&](int x, int y) -> uint8_t& { return bytes[size_t(y) * arenaWidth + x]; };
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x)
            at(x, y) = y < 220 ? uint8_t(160 + (x * 7 + y * 3) % 4) : uint8_t(12 + (x + y * 5) % 7);
    auto box = [&](int x0, int y0, int x1, int y1, uint8_t colour) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) at(x, y) = colour;
    };
    box(60, 60, 140, 75, 22);     // rock slab
    box(220, 40, 235, 219, 14);   // dirt pillar
    box(300, 100, 380, 101, 1);   // dug rim
    box(300, 150, 380, 151, 130); // passable, no shadow
    box(420, 180, 470, 240, 24);  // rock sunk in the floor: dirt next to it darkens
    FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GRUBO.CHR OUTPUT_DIRECTORY\n", argv[0]);
        return 1;
    }
    outputDirectory = argv[2];
    platform::startMachine(1, argv);

    std::vector<uint8_t> bank16(sprites16Bytes), bank7(sprites7Bytes), bank4(sprites4Bytes);
    sprites16 = bank16.data();
    sprites7 = bank7.data();
    sprites4 = bank4.data();
    loadGraphicsBank(argv[1]);

    resetRowTables();
    if (!allocRowTable(arena, arenaWidth, arenaHeight)) {
        std::fprintf(stderr, "no memory for the arena\n");
        return 1;
    }
    buildMaterialUnions();
    options = defaultOptions;
    options.shadows = 1;

    // Times of day as the clock would give them; buildArena seeds the same way.
    const platform::TimeOfDay times[] = {{0, 0, 0, 0}, {9, 41, 7, 33}, {13, 2, 58, 90}, {21, 30, 15, 4}};
    for (const auto& t : times) {
        randomSeed = uint32_t(t.hours) << 24 | uint32_t(t.minutes) << 16 | uint32_t(t.seconds) << 8 | t.hundredths;
        generateArena();
        shadeArena();
        char name[64];
        std::snprintf(name, sizeof name, "generated_%02d%02d%02d%02d", t.hours, t.minutes, t.seconds, t.hundredths);
        writeArena(name);
        if (&t == &times[1]) {
            writeCrop(std::string(name) + "_crop", 150, 120, 120, 90);
            writeMaterials(std::string(name) + "_materials");
        }
    }

    // The file is loaded the way a round would load it: by name, from the current directory.
    std::filesystem::current_path(outputDirectory);
    writeHandMadeArenaFile("PREVIEW.lev");
    options.randomArena = 0;
    options.arenaName.set("PREVIEW");
    buildArena();
    if (options.randomArena) {
        std::fprintf(stderr, "PREVIEW.lev was not found\n");
        return 1;
    }
    writeArena("loaded_preview");
    writeCrop("loaded_preview_crop", 40, 30, 120, 70);
    writeMaterials("loaded_preview_materials");
    return 0;
}
