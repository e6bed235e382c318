// Pictures as the graphics-bank builder handles them: square grids of palette colours, read from
// the readable art files or drawn by code, and combined by a few exact transforms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gfx {

// A pixel value below 256 is a palette colour (0 transparent). A value of materialBase + m is a
// pixel of material m, a three-shade surface whose shade is chosen by `shade` from where the light
// falls on it, so that pictures turned by the transforms below stay lit from the upper right.
constexpr int materialBase = 256;

struct Material {
    uint8_t dark, mid, light;
};

struct Pic {
    int size = 0;
    std::vector<int> px;  // row-major, px[row * size + column]

    Pic() = default;
    explicit Pic(int n) : size(n), px(static_cast<size_t>(n) * n, 0) {}
    int& at(int c, int r) { return px[static_cast<size_t>(r) * size + c]; }
    int at(int c, int r) const { return px[static_cast<size_t>(r) * size + c]; }
    int get(int c, int r) const { return (c < 0 || r < 0 || c >= size || r >= size) ? 0 : at(c, r); }
    void set(int c, int r, int v) {
        if (c >= 0 && r >= 0 && c < size && r < size) at(c, r) = v;
    }
};

// Everything read from the art files.
struct ArtBook {
    std::map<std::string, Pic> parts;  // named pieces that the builder's code assembles
    std::map<int, Pic> sprites16, sprites7, sprites4;  // pictures that go straight to a slot
    std::vector<Material> materials;
};

// Reads one art file into the book; on any error prints file:line and a reason, returns false.
bool readArtFile(const std::string& path, ArtBook& book);

// Exact transforms about the picture's centre (no resampling).
Pic turnQuarter(const Pic& p);     // a quarter turn: what pointed down points left
Pic mirrorX(const Pic& p);         // left and right swapped
Pic antiTranspose(const Pic& p);   // mirrored about the line from lower left to upper right
Pic shifted(const Pic& p, int dc, int dr);  // moved by (dc, dr); what leaves the grid is lost
// Non-zero pixels of `top` replace those of `base`.
Pic overlay(const Pic& base, const Pic& top);
// Adds delta to every colour in first..last (used for the second player's copies).
Pic recoloured(const Pic& p, int first, int last, int delta);

// Resolves material pixels: a pixel whose upper-right side is open gets the light shade, one whose
// lower-left side is open the dark shade, the rest the middle shade.
Pic shade(const Pic& p, const std::vector<Material>& materials);

// Deterministic noise: integer hashing only, so every machine draws the same pictures.
uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed);
// 0 <= value < 1, smooth value noise with a lattice of `cell` pixels.
double valueNoise(double x, double y, double cell, uint32_t seed);

// sin and cos by series, without the maths library (whose last bits may differ between machines).
double sinTurns(double turns);
double cosTurns(double turns);

}  // namespace gfx
