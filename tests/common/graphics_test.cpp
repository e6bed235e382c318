/*
 * Checks the drawing routines by comparing whole frames with results worked out pixel by pixel or
 * written down by hand. Tests in view coordinates draw into a ViewFixture, whose sentinel border
 * makes a write outside the square visible. Tests of frames, glyphs and text use plain frames, and
 * the palette tests read the colours back. Several routines use global state: BlitWay restores the
 * blit setting, tests with random draws set the seed first, and drawText leaves its line advance
 * behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/graphics.h"
#include "common/random.h"

namespace {

constexpr uint8_t sentinel = 0xEE;

// A 320 x 200 frame filled with a sentinel, and a view inside it with room on every side, so a
// write outside the 158 x 158 square shows up as a changed sentinel.
struct ViewFixture {
    std::vector<uint8_t> frame = std::vector<uint8_t>(frameBytes, sentinel);
    // The 158-pixel square ends at column 237 and row 177, which leaves 82 columns to its right
    // and 22 rows below it.
    static constexpr int originX = 80, originY = 20;
    uint8_t* view() { return frame.data() + originY * frameWidth + originX; }
    // Coordinates count from the view's corner, so negative ones reach the border around it.
    uint8_t& at(int x, int y) { return view()[y * frameWidth + x]; }
    void fillView(uint8_t c) {
        // Filling row by row leaves the sentinel border as it is.
        for (int y = 0; y < viewSize; ++y) std::memset(view() + y * frameWidth, c, viewSize);
    }
    // Every pixel that is no longer what it was, in frame order.
    std::vector<std::pair<int, int>> changed(const std::vector<uint8_t>& before) const {
        std::vector<std::pair<int, int>> out;
        // Positions are given relative to the view, so a stray write appears with a coordinate
        // below 0 or above 157. Writing the value a pixel already had does not count as a change.
        for (int i = 0; i < frameBytes; ++i)
            if (frame[i] != before[i]) out.push_back({i % frameWidth - originX, i / frameWidth - originY});
        return out;
    }
};

using Points = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------------------------------------
// Viewport pixels

TEST(ViewPixel, WritesOnlyNonZeroColoursInsideTheSquare) {
    // 157 is the last column and row. The extreme 16-bit values check that range tests on x do not
    // overflow into the view.
    const struct { int x, y; uint8_t colour; bool written; } cases[] = {
        {0, 0, 7, true},     {157, 157, 7, true}, {157, 0, 7, true},  {0, 157, 7, true},
        {158, 10, 7, false}, {10, 158, 7, false}, {-1, 10, 7, false}, {10, -1, 7, false},
        {40, 40, 0, false},  {-32768, 5, 7, false}, {32767, 5, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " colour " << int(c.colour));
        ViewFixture f;
        const auto before = f.frame;
        putViewPixel(int16_t(c.x), int16_t(c.y), c.colour, f.view());
        const Points changed = f.changed(before);
        if (c.written) {
            ASSERT_EQ(changed, (Points{{c.x, c.y}}));
            EXPECT_EQ(f.at(c.x, c.y), c.colour);
        } else {
            EXPECT_TRUE(changed.empty());
        }
    }
}

TEST(ViewPixel, ShiftedMovesWormColoursToTheSecondRamp) {
    // Colours 1 to 38 move up by 9, as 32 to 41 and 38 to 47; from 39 on they stay.
    const struct { uint8_t in, out; } cases[] = {{1, 10}, {32, 41}, {38, 47}, {39, 39}, {160, 160}, {255, 255}};
    for (const auto& c : cases) {
        ViewFixture f;
        putViewPixelShifted(3, 4, c.in, f.view());
        EXPECT_EQ(f.at(3, 4), c.out) << int(c.in);
    }
    // Colour 0 draws nothing here as well, instead of being shifted to 9, and column 158 is
    // already outside.
    ViewFixture f;
    const auto before = f.frame;
    putViewPixelShifted(3, 4, 0, f.view());
    putViewPixelShifted(158, 4, 5, f.view());
    EXPECT_TRUE(f.changed(before).empty());
}

TEST(ViewPixel, ShadowTurnsLitBackgroundOnlyOnce) {
    // 160 to 163 become 164 to 167, and those are left alone, so overlapping shadows do not darken
    // a pixel twice.
    const struct { uint8_t in, out; } cases[] = {{160, 164}, {163, 167}, {164, 164}, {167, 167}, {159, 159}, {20, 20}, {0, 0}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.at(10, 10) = c.in;
        shadowViewPixel(10, 10, f.view());
        EXPECT_EQ(f.at(10, 10), c.out) << int(c.in);
    }
    ViewFixture f;
    f.fillView(160);
    const auto before = f.frame;
    shadowViewPixel(-1, 3, f.view());
    shadowViewPixel(3, 158, f.view());
    EXPECT_TRUE(f.changed(before).empty());
}

// ---------------------------------------------------------------------------------------------
// Blits

// A 7 x 7 image whose every pixel names its own column and row.
// Each way the blits can move 16-pixel rows here: two at a time in 32-byte vectors where the
// processor has them, and one at a time; the setting goes back as it was after each test.
std::vector<bool> blitWays() { return useWideBlits ? std::vector<bool>{true, false} : std::vector<bool>{false}; }
// The member is initialised before the constructor's body runs, so saved holds the old setting.
// The destructor puts it back even when a failed assertion leaves the test early.
struct BlitWay {
    bool saved = useWideBlits;
    explicit BlitWay(bool wide) { useWideBlits = wide; }
    ~BlitWay() { useWideBlits = saved; }
};

std::vector<uint8_t> numberedImage(int w, int h) {
    // Pixels count up from 1 so that none is transparent. This holds up to 255 pixels; the 7 x 7
    // image ends at 49.
    std::vector<uint8_t> img(w * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) img[r * w + c] = uint8_t(1 + r * w + c);
    return img;
}

TEST(Blit, SpriteIsCutAtEveryViewEdge) {
    const auto img = numberedImage(7, 7);
    // (x, y) and the image columns and rows that must show.
    const struct { int x, y, c0, c1, r0, r1; } cases[] = {
        {10, 10, 0, 6, 0, 6},  {-3, 20, 3, 6, 0, 6},   {20, 155, 0, 6, 0, 2}, {152, 20, 0, 5, 0, 6},
        {-6, -6, 6, 6, 6, 6},  {151, 151, 0, 6, 0, 6}, {157, 157, 0, 0, 0, 0},
        {-7, 10, 1, 0, 0, 6},  // x + width = 0: not rejected, nothing shows
        {158, 10, 1, 0, 0, 0}, {10, 158, 1, 0, 0, 0}, {-30000, 10, 1, 0, 0, 0}, {10, -200, 1, 0, 0, 0},
    };
    // Where c0 is greater than c1 the expected list stays empty. At x = -3, image columns 3 to 6
    // land on view columns 0 to 3; at y = 155, rows 0 to 2 land on 155 to 157.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        ViewFixture f;
        const auto before = f.frame;
        blitSprite(int16_t(c.x), int16_t(c.y), 7, 7, f.view(), img.data());
        // The points are built row by row, the order in which changed reports them.
        Points expected;
        for (int r = c.r0; r <= c.r1; ++r)
            for (int col = c.c0; col <= c.c1; ++col) expected.push_back({c.x + col, c.y + r});
        EXPECT_EQ(f.changed(before), expected);
        // Besides the places, the values must match, which shows that cutting the left or top edge
        // also skips the right part of the image.
        for (const auto& [px, py] : expected) EXPECT_EQ(f.at(px, py), img[(py - c.y) * 7 + (px - c.x)]);
    }
}

TEST(Blit, SpriteSkipsTransparentPixelsAndUsesWidthAsStride) {
    // A 16-wide image drawn 3 rows high: the top of a 16 x 16 sprite.
    std::vector<uint8_t> img(16 * 16, 0);
    img[0 * 16 + 5] = 9;
    img[2 * 16 + 15] = 8;
    img[3 * 16 + 0] = 7;  // row 3 lies outside the 3-row window
    ViewFixture f;
    f.fillView(33);
    const auto before = f.frame;
    blitSprite(40, 50, 16, 3, f.view(), img.data());
    // Column 5 of row 0 lands at 40 + 5 and column 15 of row 2 at (55, 52). A stride other than 16
    // would move the second one.
    EXPECT_EQ(f.changed(before), (Points{{45, 50}, {55, 52}}));
}

TEST(Blit, ShadowAddsDeltaOnlyWithinTheRange) {
    std::vector<uint8_t> img(4, 1);  // 2 x 2, all ink
    // The lower right pixel is transparent, so what lies under it must not be shaded.
    img[3] = 0;
    const struct { uint8_t under, after; } cases[] = {{159, 159}, {160, 164}, {163, 167}, {164, 164}, {20, 20}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.fillView(c.under);
        blitShadow(0, 0, 2, 2, 160, 163, 4, f.view(), img.data());
        EXPECT_EQ(f.at(0, 0), c.after) << int(c.under);
        EXPECT_EQ(f.at(1, 1), c.under) << "transparent image pixel";
    }
    ViewFixture f;
    f.fillView(160);
    // At x = -1 the image's left column is cut off and its right column falls on view column 0, in
    // rows 156 and 157.
    blitShadow(-1, 156, 2, 2, 160, 163, 4, f.view(), img.data());
    EXPECT_EQ(f.at(0, 156), 164);
    EXPECT_EQ(f.at(0, 157), 160);  // image (1, 1) is transparent
}

TEST(Blit, BehindShowsOnlyOverDarkAndChosenColours) {
    const uint8_t img[1] = {99};
    // The image shows over colours below 7 and over the given range 160 to 167, both ends
    // included; 7 and 168 are the first colours outside.
    const struct { uint8_t under; bool drawn; } cases[] = {
        {0, true}, {3, true}, {6, true}, {7, false}, {20, false}, {159, false}, {160, true}, {165, true}, {167, true}, {168, false},
    };
    for (const auto& c : cases) {
        ViewFixture f;
        f.at(5, 5) = c.under;
        blitBehind(5, 5, 1, 1, 160, 167, f.view(), img);
        EXPECT_EQ(f.at(5, 5), c.drawn ? 99 : c.under) << int(c.under);
    }
}

// ---------------------------------------------------------------------------------------------
// Worm and muzzle-flash windows

// A whole unclipped row of a 16- or 7-pixel image is drawn at once; it must give what the pixel
// rule gives pixel by pixel, over every destination colour and under image colours of every kind
// (transparent ones among them).
TEST(Blit, WholeImageRowsFollowThePixelRule) {
    for (bool wide : blitWays()) {
        BlitWay way(wide);
        SCOPED_TRACE(wide ? "two rows at a time" : "one row at a time");
        struct Case { const char* name; int op; uint8_t low, high, delta; };
        // The wrapping case adds 9 to 250 to 255, so 250 becomes 259 - 256 = 3. In the empty range
        // low is above high and no colour lies between, which leaves just the colours below 7 for
        // the behind blit.
        const Case cases[] = {{"sprite", 0, 0, 0, 0}, {"shadow", 1, 160, 163, 4}, {"shadow wrapping", 1, 250, 255, 9},
                              {"behind", 2, 160, 167, 0}, {"behind, empty range", 2, 200, 100, 0}};
        for (const Case& c : cases) {
            // The 256 destination colours, under images shifted 16 ways.
            for (int shift = 0; shift < 16; ++shift) {
                ViewFixture f;
                std::vector<uint8_t> img(256);
                for (int i = 0; i < 256; ++i) img[i] = static_cast<uint8_t>(i * 7 + shift * 16 + (i % 3 == 0 ? 0 : 1));
                // Zeros at steps of 11 put transparent pixels at changing columns of the rows.
                for (int i = 0; i < 256; i += 11) img[i] = 0;
                // The 256 pixels of the square receive 256 different colours, so each shift tests
                // each destination colour once.
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) f.at(30 + x, 40 + y) = static_cast<uint8_t>(y * 16 + x + shift);
                const std::vector<uint8_t> before = f.frame;
                // A 16 x 16 image over the square, and a 7 x 7 one (its rows 7 apart) over its corner.
                const int size = shift % 2 ? 7 : 16;
                if (c.op == 0) blitSprite(30, 40, size, size, f.view(), img.data());
                if (c.op == 1) blitShadow(30, 40, size, size, c.low, c.high, c.delta, f.view(), img.data());
                if (c.op == 2) blitBehind(30, 40, size, size, c.low, c.high, f.view(), img.data());
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) {
                        const bool covered = x < size && y < size;
                        // For the 7 x 7 image the rows are 7 bytes apart, hence y * size. Pixels
                        // outside it count as transparent and must keep their colour.
                        const uint8_t d = static_cast<uint8_t>(y * 16 + x + shift), p = covered ? img[y * size + x] : 0;
                        // The expected colour is worked out with plain comparisons, independent of
                        // how many pixels the blit moves at a time.
                        uint8_t want = d;
                        const bool inRange = d >= c.low && d <= c.high;
                        if (p != 0 && c.op == 0) want = p;
                        if (p != 0 && c.op == 1 && inRange) want = static_cast<uint8_t>(d + c.delta);
                        if (p != 0 && c.op == 2 && (d < 7 || inRange)) want = p;
                        ASSERT_EQ(f.at(30 + x, 40 + y), want) << c.name << " at " << x << "," << y << " over " << int(d);
                    }
                // Nothing outside the 16 x 16 square.
                for (const auto& [x, y] : f.changed(before)) ASSERT_TRUE(x >= 30 && x < 46 && y >= 40 && y < 56);
            }
        }
    }
}

// Images cut by an edge of the view are drawn by rows too; every image width the game uses, at
// every place where the left or right edge cuts it and at the last places inside them (and the
// top or bottom edge cutting it there too, at an odd or even row), must give what the pixel rule
// gives and touch nothing outside the view.
TEST(Blit, CutImagesFollowThePixelRule) {
    for (bool wide : blitWays()) {
        BlitWay way(wide);
        SCOPED_TRACE(wide ? "two rows at a time" : "one row at a time");
        struct Case { int op; uint8_t low, high, delta; };
        const Case ops[] = {{0, 0, 0, 0}, {1, 160, 163, 4}, {2, 160, 167, 0}};
        // The sizes include images less high than wide, where taking the height for the stride
        // would show.
        const struct { int width, height; } sizes[] = {{16, 16}, {16, 3}, {7, 7}, {4, 4}, {5, 2}};
        for (const auto& size : sizes)
            for (const Case& c : ops)
                for (int x = -size.width + 1; x <= 157; ++x) {
                    // For width 16, x runs from -15 to 0 and then jumps to 141. Places 141 and 142
                    // are still whole, and from 143 on the right edge cuts.
                    if (x == 1) x = 157 - size.width;  // the uncut places in between are covered above
                    // Two places each above the top edge, in the middle and over the bottom edge,
                    // one odd and one even. For height 16 the bottom ones are 143 and 144, which
                    // cut one and two rows.
                    const int cuts[] = {-1, 60, 157 - size.height + 2, -2, 61, 157 - size.height + 3};
                    // x is at least -15, so the index is not negative: x = -15 gives y = -1 and x
                    // = -12 gives y = -2.
                    const int y = cuts[(x + 15) % 6];
                    ViewFixture f;
                    // The background runs through 155 to 170, so it holds colours below, inside
                    // and above the ranges of the shadow and the behind blit.
                    for (int py = 0; py < viewSize; ++py)
                        for (int px = 0; px < viewSize; ++px) f.at(px, py) = static_cast<uint8_t>(155 + (px * 7 + py) % 16);
                    std::vector<uint8_t> img(size.width * size.height);
                    for (size_t i = 0; i < img.size(); ++i) img[i] = i % 5 == 2 ? 0 : static_cast<uint8_t>(40 + i);
                    // Starting from a copy of the frame means the border is compared as well, and
                    // any write outside the view fails the test.
                    std::vector<uint8_t> want = f.frame;
                    for (int r = 0; r < size.height; ++r)
                        for (int col = 0; col < size.width; ++col) {
                            const int px = x + col, py = y + r;
                            const uint8_t p = img[r * size.width + col];
                            // The rule in its simplest form: pixels outside the view and
                            // transparent ones are left out one at a time.
                            if (px < 0 || px >= viewSize || py < 0 || py >= viewSize || p == 0) continue;
                            uint8_t& d = want[(ViewFixture::originY + py) * frameWidth + ViewFixture::originX + px];
                            const bool inRange = d >= c.low && d <= c.high;
                            if (c.op == 0 || (c.op == 2 && (d < 7 || inRange))) d = p;
                            if (c.op == 1 && inRange) d = static_cast<uint8_t>(d + c.delta);
                        }
                    const auto w = uint8_t(size.width), h = uint8_t(size.height);
                    if (c.op == 0) blitSprite(int16_t(x), int16_t(y), w, h, f.view(), img.data());
                    if (c.op == 1) blitShadow(int16_t(x), int16_t(y), w, h, c.low, c.high, c.delta, f.view(), img.data());
                    if (c.op == 2) blitBehind(int16_t(x), int16_t(y), w, h, c.low, c.high, f.view(), img.data());
                    ASSERT_TRUE(f.frame == want) << "op " << c.op << ", " << size.width << " x " << size.height << " at "
                                                 << x << "," << y;
                }
    }
}

TEST(WormSprite, WindowAndMirrorAxis) {
    // (column, row) of a single sprite pixel, and where it lands facing right and facing left.
    const struct { int c, r; bool inside; } cases[] = {
        {2, 0, true}, {11, 8, true}, {7, 4, true}, {1, 3, false}, {12, 3, false}, {5, 9, false},
    };
    // The cases lie on the corners of the window, columns 2 to 11 and rows 0 to 8, and one step
    // outside it.
    for (const auto& c : cases) {
        for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
            SCOPED_TRACE(testing::Message() << "pixel " << c.c << "," << c.r << " facing " << int(facing));
            uint8_t sprite[256] = {};
            sprite[c.r * 16 + c.c] = 33;
            ViewFixture f;
            const auto before = f.frame;
            drawWormSprite(20, 30, sprite, f.view(), facing, 0);
            // Facing left, column c lands at x + 14 - c: column 2 goes to x + 12, 11 to x + 3, and
            // 7 stays where it is.
            const int x = facing ? 20 + c.c : 20 + 14 - c.c;
            const Points expected = c.inside ? Points{{x, 30 + c.r}} : Points{};
            EXPECT_EQ(f.changed(before), expected);
        }
    }
}

TEST(WormSprite, ModeChoosesThePlayersColours) {
    uint8_t sprite[256] = {};
    sprite[4 * 16 + 6] = 32;
    sprite[4 * 16 + 7] = 50;
    // Mode 0 draws the colours as they are and mode 1 adds 9 up to colour 38, so 32 becomes 41
    // while 50 stays. The other modes tested draw nothing.
    const struct { uint8_t mode; int first, second; } cases[] = {{0, 32, 50}, {1, 41, 50}, {2, sentinel, sentinel}, {255, sentinel, sentinel}};
    for (const auto& c : cases) {
        ViewFixture f;
        drawWormSprite(0, 0, sprite, f.view(), 1, c.mode);
        EXPECT_EQ(f.at(6, 4), c.first) << int(c.mode);
        EXPECT_EQ(f.at(7, 4), c.second) << int(c.mode);
    }
}

TEST(WormSprite, ShadowFollowsTheSameWindowAndIsClipped) {
    uint8_t sprite[256] = {};
    sprite[0 * 16 + 2] = 5;
    sprite[7 * 16 + 11] = 5;
    sprite[8 * 16 + 11] = 5;  // lands on row 158
    sprite[8 * 16 + 12] = 5;  // outside the window
    ViewFixture f;
    f.fillView(161);
    const auto before = f.frame;
    // Row 7 lands on 157, the last row of the view, and row 8 falls below it.
    shadowWormSprite(-2, 150, sprite, f.view(), 0);
    // Facing left: column 2 goes to x + 12, column 11 to x + 3.
    EXPECT_EQ(f.changed(before), (Points{{10, 150}, {1, 157}}));
    EXPECT_EQ(f.at(10, 150), 165);
}

// The window is drawn by rows where it lies well inside the view; at every place across the view
// and over its edges, in both directions and every mode, it must give what the pixel rule gives.
TEST(WormSprite, EveryPlaceFollowsThePixelRule) {
    uint8_t sprite[256];
    for (int i = 0; i < 256; ++i) sprite[i] = i % 7 == 3 ? 0 : static_cast<uint8_t>(i * 5 + 1);
    // 38 is the last colour that mode 1 shifts and 39 the first that it leaves. Both are placed
    // inside the window so the boundary is sure to be tested.
    sprite[2 * 16 + 5] = 38;
    sprite[3 * 16 + 6] = 39;
    // The x range starts and ends with the window wholly outside the view, in both directions. At
    // y = 149 the nine rows just fit, ending on 157; at 150 the last one is cut.
    for (uint8_t facing : {uint8_t(0), uint8_t(1)})
        for (int op = 0; op < 4; ++op)  // modes 0, 1 and 2, then the shadow
            for (int x = -15; x <= 158; ++x)
                for (int y : {-3, 0, 70, 149, 150}) {
                    ViewFixture f;
                    // Colours 158 to 165 mix lit background with shaded background and with
                    // colours that take no shadow.
                    for (int py = 0; py < viewSize; ++py)
                        for (int px = 0; px < viewSize; ++px) f.at(px, py) = static_cast<uint8_t>(158 + (px + 3 * py) % 8);
                    std::vector<uint8_t> want = f.frame;
                    for (int r = 0; r <= 8; ++r)
                        for (int c = 2; c <= 11; ++c) {
                            const int px = facing ? x + c : x + 14 - c, py = y + r;
                            const uint8_t p = sprite[r * 16 + c];
                            // Mode 2 draws nothing, so the frame must come out unchanged.
                            if (p == 0 || px < 0 || px >= viewSize || py < 0 || py >= viewSize || op == 2) continue;
                            uint8_t& d = want[(ViewFixture::originY + py) * frameWidth + ViewFixture::originX + px];
                            if (op == 0) d = p;
                            if (op == 1) d = p <= 38 ? static_cast<uint8_t>(p + 9) : p;
                            if (op == 3 && d >= 160 && d <= 163) d = static_cast<uint8_t>(d + 4);
                        }
                    if (op < 3) drawWormSprite(int16_t(x), int16_t(y), sprite, f.view(), facing, uint8_t(op));
                    else shadowWormSprite(int16_t(x), int16_t(y), sprite, f.view(), facing);
                    ASSERT_TRUE(f.frame == want) << "op " << op << " facing " << int(facing) << " at " << x << "," << y;
                }
}

TEST(MuzzleFlash, FadeModesKeepOnlyTheHotterColours) {
    // For modes 0 to 2 the lowest colour drawn is 117, 115 and 113, and 5, 3 or 1 is taken off, so
    // each starts at 112. From mode 3 on colours are drawn unchanged; -1 means not drawn.
    const struct { uint8_t mode, colour; int drawn; } cases[] = {
        {0, 116, -1}, {0, 117, 112}, {0, 119, 114}, {1, 114, -1}, {1, 115, 112}, {1, 119, 116},
        {2, 112, -1}, {2, 113, 112}, {2, 119, 118}, {3, 50, 50},  {3, 119, 119}, {200, 1, 1},
    };
    for (const auto& c : cases) {
        uint8_t sprite[256] = {};
        sprite[10 * 16 + 9] = c.colour;
        ViewFixture f;
        drawMuzzleFlash(30, 30, sprite, f.view(), 1, c.mode);
        // Column 9 and row 10 of a sprite drawn at (30, 30) fall on (39, 40).
        EXPECT_EQ(f.at(39, 40), c.drawn < 0 ? sentinel : c.drawn) << "mode " << int(c.mode) << " colour " << int(c.colour);
    }
}

TEST(MuzzleFlash, WindowCoversRowsToFifteenAndColumnsToThirteen) {
    uint8_t sprite[256] = {};
    sprite[15 * 16 + 13] = 119;
    sprite[15 * 16 + 14] = 119;  // outside
    sprite[0 * 16 + 1] = 119;    // outside
    for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
        ViewFixture f;
        const auto before = f.frame;
        drawMuzzleFlash(50, 50, sprite, f.view(), facing, 3);
        // Column 13 lands at 50 + 13 facing right and at 50 + 14 - 13 = 51 facing left; row 15
        // lands on 65.
        EXPECT_EQ(f.changed(before), (Points{{facing ? 63 : 51, 65}})) << int(facing);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines

// The points a line plots, in order, read back through a frame that is redrawn after each one.
Points plottedPoints(int x1, int y1, int x2, int y2) {
    ViewFixture f;
    f.fillView(160);
    const auto before = f.frame;
    // On a view filled with 160 a shadow changes each pixel it touches to 164, so the changed
    // pixels are the points of the line. A point plotted twice would appear once.
    shadowLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), f.view());
    return f.changed(before);
}

// changed lists pixels by row and then by column, while the cases are written along the line's
// path, so those must be put in the same order before comparing.
Points sorted(Points p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return p;
}

TEST(Line, LeavesOutTheStartAndReachesTheEnd) {
    const struct { int x1, y1, x2, y2; Points points; } cases[] = {
        {0, 0, 3, 0, {{1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 2, 2, {{1, 1}, {2, 2}}},
        {5, 5, 5, 5, {}},
        {0, 0, 4, 1, {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},  // the minor step waits for a positive error
        {0, 0, 1, 2, {{0, 1}, {1, 2}}},
        {0, 0, 3, 1, {{1, 0}, {2, 1}, {3, 1}}},            // error starts at -(3 div 2) = -1
        {30, 30, 27, 37, {{30, 31}, {29, 32}, {29, 33}, {28, 34}, {28, 35}, {27, 36}, {27, 37}}},
        {10, 10, 8, 12, {{9, 11}, {8, 12}}},             // a tie steps along y
        {20, 20, 20, 17, {{20, 19}, {20, 18}, {20, 17}}},
        {3, 1, -2, 1, {{2, 1}, {1, 1}, {0, 1}}},         // clipped on the left
        {150, 150, 160, 160, {{151, 151}, {152, 152}, {153, 153}, {154, 154}, {155, 155}, {156, 156}, {157, 157}}},
    };
    // For (0, 0) to (4, 1) the error starts at -2 and gains 1 per step. It is -1 and 0 on the
    // first two points, turns positive on the third, and there y moves to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        EXPECT_EQ(plottedPoints(c.x1, c.y1, c.x2, c.y2), sorted(c.points));
    }
}

TEST(Line, DrawLineAndShadowLineShareTheSteps) {
    ViewFixture f;
    const auto before = f.frame;
    drawLine(2, 3, 30, 14, 77, f.view());
    // Both routines must plot the same points, so a drawn line and its shadow match in shape.
    EXPECT_EQ(f.changed(before), plottedPoints(2, 3, 30, 14));
    for (const auto& [x, y] : f.changed(before)) EXPECT_EQ(f.at(x, y), 77);
}

TEST(Line, RopeAlternatesStartingWith53) {
    ViewFixture f;
    // The start is left out, so the alternation of 53 and 52 begins on the second pixel.
    drawRopeLine(10, 10, 14, 10, f.view());
    EXPECT_EQ(f.at(10, 10), sentinel);
    EXPECT_EQ(f.at(11, 10), 53);
    EXPECT_EQ(f.at(12, 10), 52);
    EXPECT_EQ(f.at(13, 10), 53);
    EXPECT_EQ(f.at(14, 10), 52);
}

TEST(Line, SparksFallOnOneFifthOfThePointsIn83Or84) {
    ViewFixture f;
    f.fillView(0);
    // A fixed seed makes the draws repeatable; setting it again below replays the same sequence.
    randomSeed = 4242;
    drawSparkLine(0, 5, 157, 5, f.view());
    // Replaying the draws: one 0..4 per point, and for a spark one 0..1 for its colour.
    randomSeed = 4242;
    int sparks = 0;
    for (int x = 1; x <= 157; ++x) {
        uint8_t expected = 0;
        // The colour is drawn only when there is a spark. The replay must make its draws in this
        // same order and number, or all later points would differ.
        if (Random(5) == 0) expected = uint8_t(83 + Random(2));
        EXPECT_EQ(f.at(x, 5), expected) << x;
        sparks += expected != 0;
    }
    // The 157 points give about 31 sparks on average, so these bounds are wide. They guard against
    // a line with nearly no sparks or with far too many.
    EXPECT_GT(sparks, 10);
    EXPECT_LT(sparks, 60);
}

// ---------------------------------------------------------------------------------------------
// Frame operations

TEST(Frame, FillPanelLeavesTheFourCorners) {
    std::vector<uint8_t> frame(frameBytes, sentinel);
    fillPanel(frame.data() + 10 * frameWidth + 20, 5, 3, 4);
    // The scan goes one pixel beyond the 5 x 3 panel on each side, so spilling over an edge shows
    // up too. Of the 15 pixels, 11 are painted.
    for (int y = 9; y <= 13; ++y)
        for (int x = 19; x <= 25; ++x) {
            const bool inside = x >= 20 && x <= 24 && y >= 10 && y <= 12;
            const bool corner = (x == 20 || x == 24) && (y == 10 || y == 12);
            EXPECT_EQ(frame[y * frameWidth + x], inside && !corner ? 4 : sentinel) << x << "," << y;
        }
}

TEST(Frame, FillRectBarAndCopies) {
    std::vector<uint8_t> frame(frameBytes, 0);
    fillRect(frame.data() + 5 * frameWidth + 7, 3, 2, 9);
    // The bar is 4 wide and covers rows 50 and 51, which gives the 8 pixels counted below.
    drawBar(100, 4, 50, 8, frame.data());
    int nine = 0, eight = 0;
    for (uint8_t p : frame) nine += p == 9, eight += p == 8;
    EXPECT_EQ(nine, 6);
    EXPECT_EQ(eight, 8);
    EXPECT_EQ(frame[6 * frameWidth + 9], 9);
    EXPECT_EQ(frame[51 * frameWidth + 103], 8);
    EXPECT_EQ(frame[52 * frameWidth + 100], 0);

    std::vector<uint8_t> other(frameBytes, 1);
    // Two of the three columns are copied, so column 8 receives the 9 and column 9 keeps its 1.
    copyRect(frame.data() + 5 * frameWidth + 7, other.data() + 5 * frameWidth + 7, 2, 2);
    EXPECT_EQ(other[5 * frameWidth + 8], 9);
    EXPECT_EQ(other[5 * frameWidth + 9], 1);

    uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8}, dst[8] = {};
    copyBlock(src, dst, 7);  // whole 32-bit words only
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(dst[4], 0);

    copyFullFrame(frame.data(), other.data());
    EXPECT_EQ(other, frame);
    // Clearing is checked after the full copy, when the frame holds non-zero pixels to remove.
    clearFrame(other.data());
    EXPECT_EQ(other, std::vector<uint8_t>(frameBytes, 0));
}

// ---------------------------------------------------------------------------------------------
// Glyphs and text, on a font whose glyphs are solid blocks of known widths

struct BlockFont {
    Font font{};
    BlockFont() {
        for (int k = 0; k < fontGlyphCount; ++k) {
            // Advances cycle through 2 to 6 by slot, so characters differ in width and a lookup in
            // a wrong slot is likely to show.
            font.slots[k][glyphAdvanceByte] = uint8_t(2 + k % 5);
            for (int i = 0; i < 56; ++i) font.slots[k][i] = 1;
        }
        // Written after the loop, which gave this slot an ordinary advance.
        font.slots[fontGlyphCount - 1][glyphAdvanceByte] = 9;  // the line advance
    }
    // Slot 0 belongs to code 2, hence the subtraction.
    int width(char c) const { return font.slots[uint8_t(c) - 2][glyphAdvanceByte]; }
};

// The right, top and bottom edges cut a glyph, while a start left of column 0 drops it whole. At x
// = 315 five columns of seven rows remain, and at y = -3 four rows of eight.
TEST(Glyph, ClipsToTheFrame) {
    uint8_t glyph[64] = {};
    for (int i = 0; i < 56; ++i) glyph[i] = 1;
    // (x, y) and how many of the 56 ink pixels land.
    const struct { int x, y, count; } cases[] = {
        {0, 0, 56},    {311, 192, 56}, {312, 100, 56}, {315, 100, 5 * 7}, {319, 100, 7},
        {320, 100, 0}, {-1, 100, 0},   {100, -3, 8 * 4}, {100, 196, 8 * 4}, {100, 200, 0}, {100, -7, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> frame(frameBytes, 0);
        drawGlyph(int16_t(c.x), int16_t(c.y), frame.data(), glyph, 5);
        int count = 0;
        for (uint8_t p : frame) count += p == 5;
        EXPECT_EQ(count, c.count) << c.x << "," << c.y;
    }
}

// The left x of every glyph drawn, read from a frame where each glyph is one pixel.
struct TextRun {
    std::vector<uint8_t> frame = std::vector<uint8_t>(frameBytes, 0);
    uint8_t at(int x, int y) const { return frame[y * frameWidth + x]; }
};

// With one pixel per glyph the frame shows exactly where each glyph starts. The advance of 6 and
// the line advance of 9 differ, so mixing them up would show.
Font dotFont() {
    Font font{};
    for (int k = 0; k < fontGlyphCount; ++k) {
        font.slots[k][0] = 1;  // one ink pixel at the glyph's top left
        font.slots[k][glyphAdvanceByte] = 6;
    }
    font.slots[fontGlyphCount - 1][glyphAdvanceByte] = 9;
    return font;
}

TEST(Text, LineBreaksAndWrapReturnToTheLeftMargin) {
    const Font font = dotFont();
    TextRun t;
    // The zero is added as a character, since a string literal would end at it. In drawText it
    // breaks the line.
    const std::string text = std::string("AB") + '\0' + "C";
    drawText(10, 20, text, 7, t.frame.data(), font);
    EXPECT_EQ(t.at(10, 20), 7);
    EXPECT_EQ(t.at(16, 20), 7);
    EXPECT_EQ(t.at(10, 29), 7);  // one line advance lower
    EXPECT_EQ(lineAdvance, 9);

    TextRun w;
    drawText(310, 40, "AB", 7, w.frame.data(), font);
    // A fits at 310 (310 <= 319 - 6); B would start at 316 and goes to the next line.
    EXPECT_EQ(w.at(310, 40), 7);
    EXPECT_EQ(w.at(310, 49), 7);
    EXPECT_EQ(w.at(316, 40), 0);

    TextRun edge;
    drawText(313, 60, "A", 7, edge.frame.data(), font);
    EXPECT_EQ(edge.at(313, 60), 7);  // x = 319 - w still fits
}

TEST(Text, ColourEscapesCountOnlyWithColourOne) {
    const Font font = dotFont();
    // Byte 255 takes the next byte as the new colour. With colour 1 the letters after it turn to
    // 10; with 50 the pair is still skipped but the colour stays.
    const std::string text = std::string("A") + char(255) + char(10) + "BC";
    const struct { uint8_t colour; int a, b, c; } cases[] = {{1, 1, 10, 10}, {50, 50, 50, 50}};
    for (const auto& c : cases) {
        TextRun t;
        drawText(0, 0, text, c.colour, t.frame.data(), font);
        EXPECT_EQ(t.at(0, 0), c.a) << int(c.colour);
        EXPECT_EQ(t.at(6, 0), c.b) << int(c.colour);
        EXPECT_EQ(t.at(12, 0), c.c) << int(c.colour);
        EXPECT_EQ(t.at(18, 0), 0) << "the escape and its colour take no room";
    }
    // An escape at the very start colours the whole text.
    TextRun t;
    drawText(0, 0, std::string() + char(255) + char(10) + "AB", 1, t.frame.data(), font);
    EXPECT_EQ(t.at(0, 0), 10);
    EXPECT_EQ(t.at(6, 0), 10);
}

TEST(Text, CutEscapesAndCodesWithoutGlyphsAreHarmless) {
    const Font font = dotFont();
    // Codes 1 and 200 lie outside the font's 2 to 158. They take no ink and no width, so each text
    // measures the same as a lone A, 3 + 6.
    const std::string cases[] = {
        std::string("A") + char(255),
        std::string("A") + char(255) + char(10),
        std::string("A") + char(255) + char(10) + char(0),  // a 0 after an escape is no line break
        std::string("A") + char(1) + char(200),
    };
    for (const auto& s : cases) {
        TextRun t;
        drawText(0, 0, s, 1, t.frame.data(), font);
        int ink = 0;
        for (uint8_t p : t.frame) ink += p != 0;
        EXPECT_EQ(ink, 1);
        EXPECT_EQ(textWidth(s, font), 3 + 6);
    }
}

TEST(Text, AnyBytesAnywhereStayInsideTheFrame) {
    // Player names come from files, so a text may hold any byte; drawn at any position it must
    // only ever touch the frame (the sanitizer build watches the bounds).
    std::vector<uint8_t> frame(frameBytes, 0);
    // The fixed seed repeats the same texts and places on each run, so a failure can be
    // reproduced.
    randomSeed = 99;
    for (int run = 0; run < 300; ++run) {
        // Lengths go up to 299, past the 255 characters that are drawn.
        std::string s(Random(300), '\0');
        for (char& c : s) c = char(Random(256));
        // Positions range from -40 to 359 across and from -30 to 229 down, so texts begin on all
        // sides of the frame as well as inside it.
        const int16_t x = int16_t(int(Random(400)) - 40), y = int16_t(int(Random(260)) - 30);
        drawText(x, y, s, uint8_t(Random(256)), frame.data());
        EXPECT_GE(textWidth(s), 3);
    }
    // The ends of the 16-bit range check that adding advances to a position does not bring it back
    // into memory outside the frame.
    drawText(32767, 32767, "ABC", 5, frame.data());
    drawText(-32768, -32768, "ABC", 5, frame.data());
}

TEST(Text, OnlyTheFirst255CharactersAreDrawn) {
    Font font = dotFont();
    // An advance of 1 puts 255 characters on columns 0 to 254 of a single line, with no wrap to
    // confuse the count.
    for (int k = 0; k < fontGlyphCount; ++k) font.slots[k][glyphAdvanceByte] = 1;
    TextRun t;
    drawText(0, 0, std::string(300, 'A'), 3, t.frame.data(), font);
    EXPECT_EQ(t.at(254, 0), 3);
    EXPECT_EQ(t.at(255, 0), 0);
    EXPECT_EQ(textWidth(std::string(300, 'A'), font), 3 + 255);
}

TEST(Text, WidthSkipsEscapesAndAddsThree) {
    const BlockFont b;
    const std::string plain = "Off";
    const std::string escaped = std::string() + char(255) + char(40) + "Off";
    // O is slot 77, so its advance is 2 + 77 % 5 = 4, and f is slot 100 with advance 2. The width
    // is 3 + 4 + 2 + 2 = 11, with or without the escape.
    const int expected = 3 + b.width('O') + b.width('f') * 2;
    EXPECT_EQ(textWidth(plain, b.font), expected);
    EXPECT_EQ(textWidth(escaped, b.font), expected);
    EXPECT_EQ(textWidth("", b.font), 3);
}

TEST(Text, FormatTimeAndHexWord) {
    // 307 seconds are 5 minutes and 7 seconds. From 100 minutes on the text is cut to five
    // characters, so 6000 gives 100:0.
    const struct { int32_t seconds; const char* text; } times[] = {
        {0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {307, "05:07"}, {600, "10:00"}, {3600, "60:00"}, {6000, "100:0"},
    };
    for (const auto& t : times) EXPECT_EQ(formatTime(t.seconds), t.text) << t.seconds;
    const struct { uint16_t value; const char* text; } hex[] = {{0, "0000"}, {0x220, "0220"}, {0xABCD, "ABCD"}, {0xFFFF, "FFFF"}};
    for (const auto& h : hex) EXPECT_EQ(hexWord(h.value), h.text);
}

// ---------------------------------------------------------------------------------------------
// Palette

std::vector<uint8_t> dacNow() {
    // 256 entries of three components each.
    std::vector<uint8_t> p(768);
    readPalette(p.data());
    return p;
}

TEST(Palette, EntriesRoundTripThroughTheDac) {
    std::vector<uint8_t> pal(768);
    // Components are kept to 0 to 63, the range the DAC holds, so they come back unchanged.
    for (int i = 0; i < 768; ++i) pal[i] = uint8_t((i * 7) % 64);
    setPalette(pal.data());
    EXPECT_EQ(dacNow(), pal);
    std::vector<uint8_t> other(768, 0);
    // Entry 9 starts at byte 3 * 9. Only that entry may be taken from the other palette; entry 10
    // must still have its red from pal[30].
    other[3 * 9] = 1, other[3 * 9 + 1] = 2, other[3 * 9 + 2] = 3;
    setPaletteEntryFrom(other.data(), 9);
    uint8_t r, g, b;
    getPaletteEntry(9, r, g, b);
    // The weights 1, 100 and 10000 keep the three small components apart in one number, so swapped
    // components would fail.
    EXPECT_EQ(r + g * 100 + b * 10000, 1 + 200 + 30000);
    getPaletteEntry(10, r, g, b);
    EXPECT_EQ(r, pal[30]);
}

TEST(Palette, BrightnessAndWhiteFadeSaturateAt63) {
    // level, component in, brightness out, white fade out
    const struct { uint16_t level; uint8_t in, bright, white; } cases[] = {
        {0, 40, 0, 40},   {32, 40, 40, 63},  {16, 63, 31, 63},  {16, 0, 0, 31},  {16, 1, 0, 32},
        {16, 41, 20, 52}, {1, 63, 1, 63},    {31, 0, 0, 61},    {33, 63, 63, 63}, {64, 40, 63, 63},
        {33, 0, 0, 63},   {255, 63, 63, 63}, {2000, 63, 63, 63},
    };
    // The cases fit in * level / 32 for the brightness and in + (63 - in) * level / 32 for the
    // fade, rounded down and held at 63. At level 16, 41 gives 20 and 41 + 11 = 52.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " component " << int(c.in));
        std::vector<uint8_t> pal(768, c.in);
        setPaletteBrightness(pal.data(), c.level);
        EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, c.bright));
        // The fade starts from pal again and not from the darkened colours now in the DAC.
        setPaletteWhiteFade(pal.data(), c.level);
        EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, c.white));
    }
}

TEST(Palette, ScalingMayReadFromThePaletteItWasReadInto) {
    std::vector<uint8_t> pal(768, 62);
    setPalette(pal.data());
    readPalette(pal.data());
    // 62 * 16 / 32 = 31. The source must stay at 62, or calling this repeatedly with the same
    // palette would darken it further each time.
    setPaletteBrightness(pal.data(), 16);
    EXPECT_EQ(dacNow(), std::vector<uint8_t>(768, 31));
    EXPECT_EQ(pal, std::vector<uint8_t>(768, 62));
}

TEST(Palette, RotateMovesEntriesUpAndWrapsTheLast) {
    const struct { uint8_t first, last; std::vector<int> before, after; } cases[] = {
        {168, 171, {63, 55, 47, 39}, {39, 63, 55, 47}},
        {168, 169, {63, 55, 47, 39}, {55, 63, 47, 39}},
        {168, 168, {63, 55, 47, 39}, {63, 55, 47, 39}},
        {170, 168, {63, 55, 47, 39}, {63, 55, 63, 39}},  // last - 1 < first: only the final write
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << ".." << int(c.last));
        // Only red differs between the four entries; green and blue stay the same, so red alone
        // tells which entry moved where.
        for (int i = 0; i < 4; ++i) setPaletteEntry(uint8_t(168 + i), uint8_t(c.before[i]), 1, 2);
        // Entries 167 and 172 lie just outside the four and must keep their values in each case.
        setPaletteEntry(167, 5, 5, 5);
        setPaletteEntry(172, 6, 6, 6);
        // The last entry's colour goes to the first and the others move up by one. With first 170
        // and last 168 nothing moves up, and entry 170 just receives the 63 from entry 168.
        rotatePalette(c.first, c.last);
        for (int i = 0; i < 4; ++i) {
            uint8_t r, g, b;
            getPaletteEntry(uint8_t(168 + i), r, g, b);
            EXPECT_EQ(r, c.after[i]) << "entry " << 168 + i;
            EXPECT_EQ(g, 1);
        }
        uint8_t r, g, b;
        getPaletteEntry(167, r, g, b);
        EXPECT_EQ(r, 5);
        getPaletteEntry(172, r, g, b);
        EXPECT_EQ(r, 6);
    }
}

}  // namespace
