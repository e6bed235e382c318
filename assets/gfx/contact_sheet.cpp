// Writes a PNG for reviewing grubo.chr: every sprite of the three banks enlarged on the arena's
// background colour with its number, and a small scene at 1x and 3x in which the pictures are
// used as the game uses them (holes dug into dirt, rocks, worms of both players facing both ways
// with their guns, muzzle flashes and shadows, an explosion, bonuses, flags and bases).
//
//   contact_sheet GRUBO.CHR OUTPUT.PNG
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/palette.h"

namespace {

// The palette the game starts with, before any player has chosen worm colours.
const uint8_t* palette = basePalette;

// The banks are shared by load and the drawing functions. Sprite n of a bank of side s starts at n
// * s * s and its pixels lie row by row. They hold zeros until load fills them.
std::vector<uint8_t> bank16(108 * 256), bank7(130 * 49), bank4(28 * 16);

// A file that can't be opened yields an empty vector, so the size test rejects it as well. The
// limit 34996 is the end of the last bank, 34548 + 28 * 16, so no read in take can pass the end.
bool load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 34996) return false;
    // The file stores each sprite column by column, so take transposes it to rows. For size 16,
    // sprite 2, row 3, column 5 goes to index 512 + 48 + 5 = 565 and is read from offset + 512 +
    // 80 + 3.
    auto take = [&](std::vector<uint8_t>& bank, int size, int count, size_t offset) {
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < size; ++c)
                for (int r = 0; r < size; ++r)
                    bank[i * size * size + r * size + c] = file[offset + i * size * size + c * size + r];
    };
    take(bank16, 16, 108, 10);
    take(bank7, 7, 130, 28174);
    take(bank4, 4, 28, 34548);
    return true;
}

// Drawing functions may pass positions partly or wholly outside, because set ignores such pixels
// and get reads them as 0. Code that indexes px directly has to stay within w and h itself.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;  // palette indices
    Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    uint8_t get(int x, int y) const { return (x >= 0 && y >= 0 && x < w && y < h) ? px[static_cast<size_t>(y) * w + x] : 0; }
    void fill(int x, int y, int fw, int fh, uint8_t c) {
        for (int j = 0; j < fh; ++j)
            for (int i = 0; i < fw; ++i) set(x + i, y + j, c);
    }
};

// A 3 x 5 font for the labels.
const char* glyph(char ch) {
    static const char* digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                     "101101111001001", "111100111001111", "111100111101111", "111001001010010",
                                     "111101111101111", "111101111001111"};
    static const char* letters[26] = {
        "010101111101101", "110101110101110", "011100100100011", "110101101101110", "111100110100111",
        "111100110100100", "011100101101011", "101101111101101", "111010010010111", "001001001101010",
        "101101110101101", "100100100100111", "101111111101101", "110101101101101", "010101101101010",
        "110101110100100", "010101101110011", "110101110101101", "011100010001110", "111010010010010",
        "101101101101111", "101101101101010", "101101111111101", "101101010101101", "101101010010010",
        "111001010100111"};
    if (ch >= '0' && ch <= '9') return digits[ch - '0'];
    if (ch >= 'A' && ch <= 'Z') return letters[ch - 'A'];
    return "000000000000000";
}

// A character advances by four columns of the font, three for the glyph and one for the gap, so at
// scale 2 the step is 8 pixels. Unset pixels leave the canvas as it was.
void text(Canvas& cv, int x, int y, const std::string& s, uint8_t colour, int scale) {
    for (char ch : s) {
        const char* g = glyph(ch);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (g[r * 3 + c] == '1') cv.fill(x + c * scale, y + r * scale, scale, scale, colour);
        x += 4 * scale;
    }
}

constexpr uint8_t sheetBackground = 8;    // dark grey around the cells
constexpr uint8_t cellBackground = 161;   // the arena's open background
constexpr uint8_t labelColour = 50;

// Returns the y at which the next bank can start, so the calls in main chain through it. A partly
// filled last row counts as a full one: 130 sprites at 16 per row give (130 + 15) / 16 = 9 rows.
int drawBank(Canvas& cv, int top, const std::vector<uint8_t>& bank, int size, int count, int scale, int perRow,
             const char* title) {
    text(cv, 8, top, title, labelColour, 3);
    top += 22;
    // The 20 extra rows below a sprite hold a gap of 4, a label 10 high (5 font rows at scale 2)
    // and 6 rows of space before the next cell.
    const int cellW = size * scale + 8, cellH = size * scale + 20;
    for (int i = 0; i < count; ++i) {
        const int x = 8 + (i % perRow) * cellW, y = top + (i / perRow) * cellH;
        cv.fill(x, y, size * scale, size * scale, cellBackground);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c) {
                const uint8_t v = bank[i * size * size + r * size + c];
                // Colour 0 is transparent, so the cell background shows through there.
                if (v) cv.fill(x + c * scale, y + r * scale, scale, scale, v);
            }
        text(cv, x, y + size * scale + 4, std::to_string(i), labelColour, 2);
    }
    return top + ((count + perRow - 1) / perRow) * cellH + 10;
}

// ---- The scene: a strip of arena with the pictures used as the game uses them.

constexpr int sceneW = 320, sceneH = 120;

bool isRock(uint8_t c) {
    return (c >= 19 && c <= 29) || (c >= 59 && c <= 61) || (c >= 85 && c <= 87) || (c >= 91 && c <= 93) ||
           (c >= 123 && c <= 125);
}
bool isDirt(uint8_t c) {
    return c == 1 || (c >= 12 && c <= 18) || (c >= 55 && c <= 58) || (c >= 77 && c <= 79) || (c >= 82 && c <= 84) ||
           (c >= 88 && c <= 90) || (c >= 98 && c <= 103) || (c >= 120 && c <= 122) || (c >= 176 && c <= 180);
}
bool isDirt2(uint8_t c) { return c == 2 || (c >= 94 && c <= 97); }
// This overlaps the dirt tests: 1, 2 and 77 to 79 are passable and yet count as terrain in
// isSolid, so they cast shadows in the scene.
bool isPassable(uint8_t c) { return c == 1 || c == 2 || (c >= 77 && c <= 79) || c == 130 || (c >= 160 && c <= 167); }
bool isSolid(uint8_t c) { return isRock(c) || isDirt(c) || isDirt2(c); }

// The result depends on the arguments alone, so every run draws the same scene. The arithmetic is
// unsigned and wraps by definition, also for negative coordinates.
uint32_t noise(int x, int y, int s) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(s) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// With dig set, only the two kinds of dirt change, so rock survives. Otherwise only passable
// ground is covered. In both modes the shape's pixel values choose between an edge colour and the
// texture.
void stampHole(Canvas& a, int x, int y, int shape, bool dig, int textureFirst) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const int ax = x + c, ay = y + r;
            // The lowest canvas row is left out along with everything outside, so a hole never
            // opens the bottom edge.
            if (ax < 0 || ay < 0 || ax >= a.w || ay >= a.h - 1) continue;
            const uint8_t v = bank16[shape * 256 + r * 16 + c], q = a.get(ax, ay);
            // The texture depends on the canvas position modulo 16 and not on the stamp's own
            // position, so overlapping stamps agree on every shared pixel. With textureFirst 160
            // the colours are 160 to 163, the range that shadowAt can darken.
            const uint8_t tex = static_cast<uint8_t>(textureFirst + noise(ax & 15, ay & 15, textureFirst) % 4);
            if (dig) {
                // Edge colours 1 and 2 still count as dirt, so the interior (6) of a later stamp
                // clears the edge of an earlier one. Dug texture no longer counts as dirt, so a
                // later edge can't be drawn across it. Stamps a few pixels apart therefore merge
                // into one tunnel.
                if (v == 1 && isDirt(q)) a.set(ax, ay, 1);
                else if (v == 1 && isDirt2(q)) a.set(ax, ay, 2);
                else if (v == 6 && (isDirt(q) || isDirt2(q))) a.set(ax, ay, tex);
            } else if (isPassable(q)) {
                if (v == 1 || v == 2) a.set(ax, ay, v);
                else if (v == 6 || v == 10) a.set(ax, ay, tex);
            }
        }
}

void stamp16(Canvas& a, int x, int y, int n) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (uint8_t v = bank16[n * 256 + r * 16 + c]) a.set(x + c, y + r, v);
}

// With behind set, a pixel is drawn only over colours below 7 or 160 to 167, so terrain in other
// colours hides the picture. img must hold at least rows * size bytes in row order.
void blit(Canvas& f, int x, int y, const uint8_t* img, int size, int rows, bool behind = false) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < size; ++c)
            if (uint8_t v = img[r * size + c]) {
                const uint8_t d = f.get(x + c, y + r);
                if (!behind || d < 7 || (d >= 160 && d <= 167)) f.set(x + c, y + r, v);
            }
}

void shadowAt(Canvas& f, int x, int y) {
    const uint8_t d = f.get(x, y);
    // The shadowed colours 164 to 167 lie outside the tested range, so overlapping shadows darken
    // a pixel just once.
    if (d >= 160 && d <= 163) f.set(x, y, static_cast<uint8_t>(d + 4));
}

void shadowBlit(Canvas& f, int x, int y, const uint8_t* img, int size, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < size; ++c)
            if (img[r * size + c]) shadowAt(f, x + c, y + r);
}

// A worm as the frame routine draws it: (x, y) is its position, f the aim frame.
void worm(Canvas& f, int x, int y, int player, bool right, int pose, int aim, bool flash) {
    const int wx = x - 7, wy = y - 5;
    const uint8_t* body = &bank16[(16 + pose * 7 + aim) * 256];
    // Facing left mirrors about column 7, which lands on x either way, so turning doesn't move the
    // worm. Columns 2 to 11 then land on wx + 12 down to wx + 3.
    auto dest = [&](int c) { return right ? wx + c : wx + 14 - c; };
    for (int r = 0; r < 9; ++r)
        for (int c = 2; c <= 11; ++c)
            if (body[r * 16 + c]) shadowAt(f, dest(c) - 3, wy + r + 3);
    if (flash) {
        // Offset of the flash for each aim frame. It rises from one row down at frame 0 to six
        // rows up at frame 6, and dx changes sign when the worm faces left.
        static const int dx[7] = {3, 4, 4, 4, 3, 2, 0}, dy[7] = {1, 0, -2, -4, -5, -6, -6};
        const uint8_t* fl = &bank16[(9 + aim) * 256];
        for (int r = 0; r < 16; ++r)
            for (int c = 2; c <= 13; ++c)
                if (fl[r * 16 + c]) f.set((right ? wx + dx[aim] + c : wx - dx[aim] + 14 - c), wy + dy[aim] + r, fl[r * 16 + c]);
    }
    for (int r = 0; r < 9; ++r)
        for (int c = 2; c <= 11; ++c)
            if (uint8_t v = body[r * 16 + c]) f.set(dest(c), wy + r, player == 1 && v <= 38 ? v + 9 : v);
}

// The steps build on one another: dirt first, then holes, filling and rocks, then shading over the
// finished terrain, and the sprites last so that the terrain pass doesn't treat them as casters.
Canvas scene() {
    Canvas a(sceneW, sceneH, 12);
    // Dirt as the generator makes it: each pixel the mean of its neighbours and a random step.
    for (int y = 0; y < sceneH; ++y)
        for (int x = 0; x < sceneW; ++x) {
            const int left = x ? a.get(x - 1, y) : 12 + noise(x, y, 1) % 7;
            const int up = y ? a.get(x, y - 1) : 12 + noise(x, y, 2) % 7;
            // The result stays within 12 to 18. The lowest sum is 12 + 12 + 0 + 12 = 36, giving
            // 12, and the highest is 18 + 18 + 7 + 12 = 55, giving 18. Row order matters, since
            // the left and upper pixels must already be made.
            a.set(x, y, static_cast<uint8_t>((left + up + noise(x, y, 3) % 8 + 12) / 3));
        }
    for (int i = 0; i < 14; ++i) {  // blended patches
        const int cx = noise(i, 0, 4) % sceneW - 8, cy = noise(i, 1, 4) % sceneH - 8, s = 69 + i % 4;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (uint8_t p = bank16[s * 256 + r * 16 + c]) {
                    const uint8_t q = a.get(cx + c, cy + r);
                    a.set(cx + c, cy + r, (q >= 176 && q <= 180) ? static_cast<uint8_t>((p + q) / 2) : p);
                }
    }
    for (int i = 0; i < 4; ++i) stamp16(a, 12 + i * 70, 4 + (i & 1) * 6, 56 + i);
    // A tunnel for the worms and some holes of every shape above it.
    for (int x = -4; x < sceneW; x += 3) stampHole(a, x, 68 + (x / 40 % 2), 0, true, 160);
    for (int x = 40; x < 120; x += 3) stampHole(a, x, 58, 0, true, 160);
    const int shapes[] = {0, 1, 2, 37, 39, 99};
    for (int i = 0; i < 6; ++i) stampHole(a, 150 + i * 20, 34, shapes[i], true, 160);
    // Filling needs passable ground, so this and the next stamp come after the tunnel is dug.
    // Their textures are 12 to 15 and 94 to 97, one for each kind of dirt.
    stampHole(a, 190, 72, 0, false, 12);   // added dirt (hole 5)
    stampHole(a, 230, 72, 38, false, 94);  // slime heap (hole 7)
    // Rocks: a big one of each kind and the six small ones.
    const int big[3][4] = {{98, 60, 61, 62}, {63, 75, 85, 86}, {89, 90, 97, 96}};
    for (int k = 0; k < 3; ++k) {
        const int x = 130 + k * 60, y = 86;
        stamp16(a, x, y, big[k][0]), stamp16(a, x + 16, y, big[k][1]);
        stamp16(a, x + 16 * 0, y + 16, big[k][2]), stamp16(a, x + 16, y + 16, big[k][3]);
    }
    for (int i = 0; i < 6; ++i) stamp16(a, 4 + i * 20, 90 + (i & 1) * 8, 3 + i);
    // Shading: dirt next to rock is darker, background under terrain is shadowed.
    for (int x = 0; x + 3 < sceneW; ++x)
        for (int y = 3; y < sceneH; ++y) {
            // Light comes from the upper right, so the caster is three pixels right and three up.
            // Shading in place is sound because a changed pixel keeps its class: background
            // remains background and dirt remains dirt.
            const uint8_t p = a.get(x, y), caster = a.get(x + 3, y - 3);
            if (p >= 160 && p <= 163 && isSolid(caster)) a.set(x, y, static_cast<uint8_t>(p + 4));
            // The clamp keeps darkened dirt in its own range: 18 becomes 16, but 13 becomes 12 and
            // not 11, which isDirt would reject.
            if (p >= 12 && p <= 18 && isRock(caster)) a.set(x, y, static_cast<uint8_t>(p - 2 < 12 ? 12 : p - 2));
        }
    // Things in the tunnel: worms of both players in every aim frame, then objects.
    const int floorY = 79;
    for (int f = 0; f < 7; ++f) worm(a, 10 + f * 14, floorY - 4 - (f & 0), 0, true, f % 3, f, f == 2 || f == 5);
    for (int f = 0; f < 7; ++f) worm(a, 120 + f * 14, floorY - 4, 1, false, (f + 1) % 3, 6 - f, f == 3);
    blit(a, 42, 52, &bank16[44 * 256], 16, 16, true);   // an explosion in the upper tunnel
    blit(a, 80, 52, &bank16[50 * 256], 16, 16, true);
    blit(a, 100, 54, &bank16[66 * 256], 16, 16, true);  // smoke
    const int objects[] = {100, 101, 23, 36, 76, 96, 88, 129, 126, 5};
    for (int i = 0; i < 10; ++i) {
        const uint8_t* img = &bank7[objects[i] * 49];
        // The shadow goes first so that the picture covers it. Objects stand 9 apart and are 7
        // wide, so a shadow reaches under the previous object, where it alters only background
        // colours.
        shadowBlit(a, 222 + i * 9 - 3, floorY - 6 + 3, img, 7, 7);
        blit(a, 222 + i * 9, floorY - 6, img, 7, 7);
    }
    shadowBlit(a, 300 - 3, floorY - 15 + 3, &bank16[80 * 256], 16, 16);
    blit(a, 300, floorY - 15, &bank16[80 * 256], 16, 16);
    blit(a, 290, floorY - 7, &bank7[104 * 49], 7, 7);
    blit(a, 206, floorY - 15 + 0, &bank16[81 * 256], 16, 16);
    // A label over a bonus, in the small letters.
    const char* label = "BAZOOKA";
    // The letter picks the slot, A being 0 and Z 25, so a label here may contain capitals only.
    for (int k = 0; label[k]; ++k) blit(a, 214 + 4 * k, floorY - 14, &bank4[(label[k] - 'A') * 16], 4, 4);
    return a;
}

bool writePng(const char* path, const Canvas& cv) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so a failure in any later png call is
    // cleaned up here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, cv.w, cv.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(cv.w) * 3);
    for (int y = 0; y < cv.h; ++y) {
        for (int x = 0; x < cv.w; ++x)
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<uint8_t>(palette[cv.px[y * cv.w + x] * 3 + k] * 255 / 63);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at the close, so its result decides success too.
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // load must succeed before scene and drawBank run, since both read the banks.
    if (argc != 3 || !load(argv[1])) {
        std::fprintf(stderr, "usage: contact_sheet GRUBO.CHR OUTPUT.PNG (the bank must be 34996 bytes or more)\n");
        return 1;
    }
    const Canvas s = scene();
    // Twelve cells of the 16-pixel bank at 5x, plus the margin, make 1064. The other banks need
    // 1032 and 968, and the enlarged scene also ends at 968.
    const int width = 8 + 12 * (16 * 5 + 8);
    Canvas cv(width, 3000, sheetBackground);
    int y = 8;
    text(cv, 8, y, "SCENE 1X AND 3X", labelColour, 3);
    y += 22;
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) cv.set(8 + i, y + j, s.px[j * s.w + i]);
    for (int j = 0; j < s.h; ++j)
        for (int i = 0; i < s.w; ++i) cv.fill(8, y + s.h + 8 + j * 3, 0, 0, 0), cv.fill(8 + i * 3, y + s.h + 8 + j * 3, 3, 3, s.px[j * s.w + i]);
    // The two scenes take 120 + 8 + 360 = 488 rows, which leaves 12 before the first bank.
    y += s.h * 4 + 20;
    y = drawBank(cv, y, bank16, 16, 108, 5, 12, "16 X 16 BANK");
    y = drawBank(cv, y, bank7, 7, 130, 8, 16, "7 X 7 BANK");
    y = drawBank(cv, y, bank4, 4, 28, 10, 20, "4 X 4 BANK");
    // The canvas starts taller than needed and is cut at the final y. Because the width is
    // unchanged and rows are contiguous, shrinking px drops only the rows below.
    cv.h = y;
    cv.px.resize(static_cast<size_t>(cv.w) * cv.h);
    if (!writePng(argv[2], cv)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
