// Builds grubo.chr, the game's graphics bank, from the art files and the drawing code.
//
//   gfx_build_chr OUTPUT ART_FILE...
//
// Art files (art/*.txt) are plain text, one picture after another:
//
//   # a comment line
//   key . 0 a 30 b 31        characters and the palette colours they stand for ('.' is 0)
//   material S 65 67 69      a character for a surface with a dark, a middle and a light shade;
//                            the builder picks the shade of each pixel from where the light falls
//   sprite16 N / sprite7 N / sprite4 N
//                            a picture for that slot of a bank, followed by its rows
//   part NAME SIZE           a piece that the code below puts together, followed by its rows
//
// Keys and materials hold to the end of their file. A row is exactly SIZE characters; a comment
// may follow after a blank. Pieces: the worm's bodies and guns, the objects that turn through
// their directions, and player 1's things that are copied into player 2's colours. Everything
// else is drawn by computed.cpp.
//
// The file holds three blocks at fixed offsets, each sprite column by column; the bytes between
// the blocks are never read and stay zero. The build fails if a slot the game uses is left
// empty, if a slot is filled twice, or if a worm frame leaves the part of the sprite the game
// draws. Only integer hashing and plain arithmetic draw the pictures, so every machine writes
// the same bytes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "banks.h"

namespace gfx {

void Banks::put(int n, const Pic& p, const char* what) {
    const int size = p.size;
    const int count = size == 16 ? bank16Count : size == 7 ? bank7Count : bank4Count;
    if ((size != 16 && size != 7 && size != 4) || n < 0 || n >= count) {
        std::fprintf(stderr, "build_chr: %s: no slot %d in a bank of %d x %d\n", what, n, size, size);
        ok = false;
        return;
    }
    if (bank(size).count(n)) {
        std::fprintf(stderr, "build_chr: %s: %d x %d sprite %d is drawn twice\n", what, size, size, n);
        ok = false;
        return;
    }
    bank(size)[n] = p;
}

}  // namespace gfx

using namespace gfx;

namespace {

ArtBook art;
Banks banks;

const Pic* part(const std::string& name, int size) {
    auto it = art.parts.find(name);
    if (it == art.parts.end() || it->second.size != size) {
        std::fprintf(stderr, "build_chr: the art files lack part '%s' of size %d\n", name.c_str(), size);
        banks.ok = false;
        return nullptr;
    }
    return &it->second;
}

void put(int n, const Pic& p, const char* what) { banks.put(n, shade(p, art.materials), what); }

// A thing seen from 16 directions, as the game's direction table turns: 0 points down, 4 left,
// 8 up, 12 right. Only directions 0, 1 and 2 are drawn (parts NAME_d0, _d1, _d2); 3 is 1 mirrored
// about the diagonal and the rest are quarter turns of those, so every direction is an exact copy
// of a drawn one.
bool direction(const std::string& name, int k, Pic& out) {
    const int m = k & 3;
    const Pic* drawn = part(name + "_d" + std::to_string(m == 3 ? 1 : m), 7);
    if (!drawn) return false;
    out = m == 3 ? antiTranspose(*drawn) : *drawn;
    for (int q = 0; q < (k >> 2 & 3); ++q) out = turnQuarter(out);
    return true;
}

// Puts `count` directions of a thing into slots first.., direction first + i x step + offset.
void directions(const char* name, int first, int count, int offset, int step) {
    Pic p;
    for (int i = 0; i < count; ++i)
        if (direction(name, offset + i * step, p)) put(first + i, p, name);
}

void assemble() {
    // The worm: three body poses times seven guns. Aim frame 0 aims down, 6 straight up.
    const char* bodies[3] = {"worm_stand", "worm_walk1", "worm_walk2"};
    Pic guns[7];
    bool haveGuns = true;
    for (int f = 0; f < 7; ++f) {
        const Pic* g = part("gun" + std::to_string(f), 16);
        if (g) guns[f] = *g; else haveGuns = false;
    }
    for (int pose = 0; pose < 3; ++pose) {
        const Pic* body = part(bodies[pose], 16);
        if (!body || !haveGuns) continue;
        for (int f = 0; f < 7; ++f) {
            const Pic frame = overlay(*body, guns[f]);
            // The game draws only this window of a worm frame, and its hit test reads 30..38.
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) {
                    const int v = frame.at(c, r);
                    if (v != 0 && (r > 8 || c < 2 || c > 11 || v < 30 || v > 38)) {
                        std::fprintf(stderr, "build_chr: worm frame %d: pixel %d at column %d, row %d\n",
                                     16 + pose * 7 + f, v, c, r);
                        banks.ok = false;
                    }
                }
            put(16 + pose * 7 + f, frame, "worm");
        }
    }
    if (haveGuns) drawMuzzleFlashes(banks, guns);

    // Things that point along their flight. Aim frames 0..12 run from low left (direction 2)
    // over up (8) to low right (14).
    directions("missile", 0, 16, 0, 1);
    directions("rocket", 17, 13, 2, 1);
    directions("seeker", 30, 13, 2, 1);
    directions("knife", 113, 13, 2, 1);
    // Spinning things: each frame turns the picture clockwise, the way a thing rolling right turns.
    directions("bottle", 75, 8, 0, 2);
    directions("spike", 71, 4, 0, 1);
    directions("shuriken", 84, 2, 0, 2);
    const struct { const char* name; int first; } quarterSpins[] = {
        {"shell", 45}, {"dynamite", 88}, {"grenade_piece", 92}, {"frag_grenade", 96},
        {"banana", 105}, {"banana_bomblet", 109}};
    for (const auto& s : quarterSpins) {
        const Pic* base = part(s.name, 7);
        if (!base) continue;
        Pic p = *base;
        for (int i = 0; i < 4; ++i, p = turnQuarter(p)) {
            Pic frame = p;
            // A burning fuse flickers: its spark changes colour from frame to frame.
            if (s.first == 88)
                for (int& v : frame.px)
                    if (v == 119 || v == 113) v = (i & 1) ? (v == 119 ? 113 : 119) : v;
            put(s.first + i, frame, s.name);
        }
    }

    // Player 2's copies: flag base, flag and remains in the second player's colours.
    if (const Pic* base = part("flag_base", 16)) {
        put(80, *base, "flag base");
        put(81, recoloured(*base, 30, 38, 9), "flag base");
    }
    if (const Pic* flag = part("flag", 7)) {
        put(103, *flag, "flag");
        put(104, recoloured(*flag, 30, 38, 9), "flag");
    }
    for (int i = 0; i < 4; ++i)
        if (const Pic* piece = part("remains" + std::to_string(i), 7)) {
            put(55 + i, *piece, "remains");
            put(59 + i, recoloured(*piece, 88, 90, 32), "remains");
        }

    for (const auto& [n, p] : art.sprites16) put(n, p, "art");
    for (const auto& [n, p] : art.sprites7) put(n, p, "art");
    for (const auto& [n, p] : art.sprites4) put(n, p, "art");

    drawTextures(banks);
    drawRocks(banks);
    drawExplosionStrip(banks);
    drawSmokePuff(banks);
    drawDirtPatches(banks);
    drawSmallFlash(banks);
    drawSparkle(banks);
    drawExpiryPuff(banks);
    drawGasPuff(banks);
}

// Slots that nothing in the programs reads; every other slot must be drawn.
bool unused(int size, int n) {
    if (size == 16) return n == 79;
    if (size == 7) return n == 68 || n == 69 || n == 87 || n == 102;
    return n >= 26;
}

bool complete() {
    bool good = banks.ok;
    for (int size : {16, 7, 4}) {
        const int count = size == 16 ? bank16Count : size == 7 ? bank7Count : bank4Count;
        for (int n = 0; n < count; ++n) {
            const bool drawn = banks.bank(size).count(n) != 0;
            if (drawn == unused(size, n)) {
                std::fprintf(stderr, "build_chr: %d x %d sprite %d is %s\n", size, size, n,
                             drawn ? "drawn but never used" : "used but not drawn");
                good = false;
            }
            if (!drawn) continue;
            for (int v : banks.bank(size)[n].px)
                if (v < 0 || v > 255) {
                    std::fprintf(stderr, "build_chr: %d x %d sprite %d has a pixel that is no colour\n", size, size, n);
                    good = false;
                    break;
                }
        }
    }
    return good;
}

bool write(const char* path) {
    const struct { int size, count; uint32_t offset; } blocks[] = {
        {16, bank16Count, 10}, {7, bank7Count, 28174}, {4, bank4Count, 34548}};
    std::vector<uint8_t> file(34548 + 448, 0);
    for (const auto& b : blocks)
        for (const auto& [n, p] : banks.bank(b.size)) {
            const size_t start = b.offset + static_cast<size_t>(n) * b.size * b.size;
            for (int c = 0; c < b.size; ++c)
                for (int r = 0; r < b.size; ++r) file[start + c * b.size + r] = static_cast<uint8_t>(p.at(c, r));
        }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: build_chr OUTPUT ART_FILE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i)
        if (!readArtFile(argv[i], art)) return 1;
    assemble();
    if (!complete()) return 1;
    if (!write(argv[1])) {
        std::fprintf(stderr, "build_chr: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
