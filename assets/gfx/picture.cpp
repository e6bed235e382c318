/*
 * Turns text drawings into grids of palette colours and supplies the operations that combine them.
 * readArtFile fills an ArtBook, in which a pixel is either a final colour or a reference to one of
 * the book's materials. The transforms leave their input alone and return new pictures, carrying
 * material references along unchanged. shade replaces those references with colours, so it belongs
 * after the turning and mirroring and needs the materials of the same book. The noise and sine
 * functions keep no state.
 */
#include "picture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace gfx {

namespace {

// The result is always false, so a caller can report and leave in one statement.
bool fail(const std::string& path, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, why.c_str());
    return false;
}

// Accepts plain digits only, so a sign or a space fails, and out is untouched on failure. The
// limit is tested after each digit, which keeps value far from overflowing however long the text
// is.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t i = 0;
    int value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
        if (value > 100000) return false;
    }
    out = value;
    return true;
}

}  // namespace

// The character table lasts for one file, while pictures and materials add up in the book over
// several calls. After an error the book keeps whatever was read before it.
bool readArtFile(const std::string& path, ArtBook& book) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path, 0, "cannot open");
    // -1 marks a character without a meaning. The index goes through unsigned char because a plain
    // char may be negative.
    int key[256];
    for (int& k : key) k = -1;
    key[static_cast<unsigned char>('.')] = 0;

    std::string text;
    int lineNo = 0;
    Pic* target = nullptr;  // picture whose rows are being read
    int rowsRead = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Inside a picture every line is a row, so a blank or comment line there is an error and
        // not skipped.
        if (target) {
            const int n = target->size;
            if (static_cast<int>(text.size()) < n) return fail(path, lineNo, "row too short");
            for (size_t i = n; i < text.size(); ++i) {
                if (text[i] == '#') break;
                if (text[i] != ' ' && text[i] != '\t') return fail(path, lineNo, "row too long");
            }
            for (int c = 0; c < n; ++c) {
                const int v = key[static_cast<unsigned char>(text[c])];
                if (v < 0) return fail(path, lineNo, std::string("no key for '") + text[c] + "'");
                // Characters are resolved as the row is read, so a later key line doesn't alter
                // pictures already drawn.
                target->at(c, rowsRead) = v;
            }
            if (++rowsRead == n) target = nullptr;
            continue;
        }
        std::istringstream words(text);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "key") {
            std::string ch, colour;
            int pairs = 0;
            while (words >> ch) {
                if (ch[0] == '#') break;
                int v;
                if (ch.size() != 1 || ch == "#" || !(words >> colour) || !parseInt(colour, v) || v > 255)
                    return fail(path, lineNo, "key wants pairs of a character and a colour 0..255");
                key[static_cast<unsigned char>(ch[0])] = v;
                ++pairs;
            }
            if (pairs == 0) return fail(path, lineNo, "empty key line");
        } else if (word == "material") {
            std::string ch, d, m, l;
            int dv, mv, lv;
            // Zero is refused because it means transparent, and a shaded pixel would otherwise
            // become a hole.
            if (!(words >> ch >> d >> m >> l) || ch.size() != 1 || !parseInt(d, dv) || !parseInt(m, mv) ||
                !parseInt(l, lv) || dv > 255 || mv > 255 || lv > 255 || dv == 0 || mv == 0 || lv == 0)
                return fail(path, lineNo, "material wants a character and three colours 1..255");
            // The number is taken before the material is added, so the first in the book gets 256
            // and the second 257, also when they come from different files.
            key[static_cast<unsigned char>(ch[0])] = materialBase + static_cast<int>(book.materials.size());
            book.materials.push_back({static_cast<uint8_t>(dv), static_cast<uint8_t>(mv), static_cast<uint8_t>(lv)});
        } else if (word == "sprite16" || word == "sprite7" || word == "sprite4") {
            std::string num;
            int n;
            const int size = word == "sprite16" ? 16 : word == "sprite7" ? 7 : 4;
            const int count = size == 16 ? 108 : size == 7 ? 130 : 28;
            if (!(words >> num) || !parseInt(num, n) || n >= count)
                return fail(path, lineNo, "sprite number out of range");
            auto& bank = size == 16 ? book.sprites16 : size == 7 ? book.sprites7 : book.sprites4;
            if (bank.count(n)) return fail(path, lineNo, "sprite drawn twice");
            // The pointer stays valid while rows are read, since a std::map doesn't move its
            // elements.
            target = &(bank[n] = Pic(size));
            rowsRead = 0;
        } else if (word == "part") {
            std::string name, sz;
            int size;
            if (!(words >> name >> sz) || !parseInt(sz, size) || size < 1 || size > 64)
                return fail(path, lineNo, "part wants a name and a size");
            if (book.parts.count(name)) return fail(path, lineNo, "part drawn twice");
            target = &(book.parts[name] = Pic(size));
            rowsRead = 0;
        } else {
            return fail(path, lineNo, "unknown word '" + word + "'");
        }
    }
    if (target) return fail(path, lineNo, "file ends inside a picture");
    return true;
}

// Column c, row r goes to column m - r, row c. In a 7-pixel picture the bottom centre (3, 6) lands
// on (0, 3), the middle of the left side.
Pic turnQuarter(const Pic& p) {
    Pic q(p.size);
    const int m = p.size - 1;
    for (int r = 0; r < p.size; ++r)
        for (int c = 0; c < p.size; ++c) q.at(m - r, c) = p.at(c, r);
    return q;
}

Pic mirrorX(const Pic& p) {
    Pic q(p.size);
    for (int r = 0; r < p.size; ++r)
        for (int c = 0; c < p.size; ++c) q.at(p.size - 1 - c, r) = p.at(c, r);
    return q;
}

// In a 16-pixel picture (0, 0) goes to (15, 15), while the corners (0, 15) and (15, 0) stay put.
// Applying it twice restores the picture.
Pic antiTranspose(const Pic& p) {
    Pic q(p.size);
    const int m = p.size - 1;
    for (int r = 0; r < p.size; ++r)
        for (int c = 0; c < p.size; ++c) q.at(m - r, m - c) = p.at(c, r);
    return q;
}

Pic shifted(const Pic& p, int dc, int dr) {
    Pic q(p.size);
    for (int r = 0; r < p.size; ++r)
        for (int c = 0; c < p.size; ++c) q.set(c + dc, r + dr, p.at(c, r));
    return q;
}

// Pixels are matched by index, so both pictures must have the same size.
Pic overlay(const Pic& base, const Pic& top) {
    Pic q = base;
    for (size_t i = 0; i < q.px.size(); ++i)
        if (top.px[i] != 0) q.px[i] = top.px[i];
    return q;
}

// Both ends of the range are included. Material pixels start at 256, so a range of palette colours
// misses them until shade has run.
Pic recoloured(const Pic& p, int first, int last, int delta) {
    Pic q = p;
    for (int& v : q.px)
        if (v >= first && v <= last) v += delta;
    return q;
}

Pic shade(const Pic& p, const std::vector<Material>& materials) {
    Pic q = p;
    // Positions outside the grid read as 0, so the picture's border counts as open.
    auto open = [&](int c, int r) { return p.get(c, r) == 0; };
    for (int r = 0; r < p.size; ++r)
        for (int c = 0; c < p.size; ++c) {
            const int v = p.at(c, r);
            if (v < materialBase) continue;
            const Material& m = materials.at(static_cast<size_t>(v - materialBase));
            // Three neighbours vote on each side. On a flat top edge lit is 2 and dark is 0,
            // giving light; an isolated pixel has 3 against 3 and gets mid.
            const int lit = open(c + 1, r) + open(c, r - 1) + open(c + 1, r - 1);
            const int dark = open(c - 1, r) + open(c, r + 1) + open(c - 1, r + 1);
            q.at(c, r) = lit > dark ? m.light : dark > lit ? m.dark : m.mid;
        }
    return q;
}

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ x * 0x85EBCA77u ^ y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double valueNoise(double x, double y, double cell, uint32_t seed) {
    // Adding 1024 keeps coordinates positive down to -1024 cells, so that the cast below rounds
    // down. With cell 8, x = 12 gives 1025.5: lattice column 1025, halfway across.
    const double fx = x / cell + 1024.0, fy = y / cell + 1024.0;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = fx - ix, ty = fy - iy;
    auto v = [&](int a, int b) {
        return (hash3(static_cast<uint32_t>(a), static_cast<uint32_t>(b), seed) >> 8) / 16777216.0;
    };
    // The smoothing curve has zero slope at 0 and 1, so neighbouring cells join without a crease.
    // For example, 0.25 becomes 0.15625.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
    const double bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

double sinTurns(double turns) {
    // Reduce to -0.5..0.5 turns, then to -pi..pi and sum the series.
    turns -= static_cast<double>(static_cast<long long>(turns + (turns >= 0 ? 0.5 : -0.5)));
    const double x = turns * 6.283185307179586;
    double term = x, sum = x;
    for (int k = 1; k < 14; ++k) {
        // Each term follows from the one before, so no powers or factorials are formed: k = 1
        // turns x into -x^3 / 6.
        term = -term * x * x / ((2.0 * k) * (2.0 * k + 1));
        sum += term;
    }
    return sum;
}

double cosTurns(double turns) { return sinTurns(turns + 0.25); }

}  // namespace gfx
