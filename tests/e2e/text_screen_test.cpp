// The start-up text screen as a VGA text mode of the period shows it: 80 x 25 cells of 8 x 16
// pixels, glyphs drawn for those cells.
#include <gtest/gtest.h>

#include "tests/e2e/editor_session.h"

namespace {

using e2e::Picture;
using e2e::readPicture;
using e2e::Scratch;

TEST(TextScreen, TheStartUpScreenShowsEightBySixteenCells) {
    Scratch s("text-screen");
    const auto r = s.run("grubo", "1 shot text.png\n2 tap 1\n");
    Picture p;
    ASSERT_TRUE(readPicture(s / "text.png", p));
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 400);

    // The title row's background fills exactly the first 16 pixel rows.
    const uint8_t title = p.at(639, 0), black = p.at(639, 399);
    ASSERT_NE(title, black);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(p.at(639, y), title) << y;
    EXPECT_EQ(p.at(639, 16), black);

    // "Press any key..." is the tenth line: its ink lies in the pixel rows 144..159 of that line
    // and in the 16 cells of 8 columns its characters take.
    ASSERT_NE(r.out.find("\n\nPress any key...\n"), std::string::npos);
    const int top = 9 * 16;
    int firstInk = 640, lastInk = -1, inkTop = 400, inkBottom = -1;
    bool doubledRows = true;
    for (int y = top - 16; y < top + 32; ++y)
        for (int x = 0; x < 640; ++x) {
            if (p.at(x, y) == black) continue;
            ASSERT_GE(y, top) << x;
            ASSERT_LT(y, top + 16) << x;
            firstInk = std::min(firstInk, x);
            lastInk = std::max(lastInk, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    EXPECT_EQ(firstInk / 8, 0);
    EXPECT_EQ(lastInk / 8, 15);
    // The capitals stand at least 10 pixels tall, and the glyphs are drawn for 16 rows rather
    // than 8 rows shown twice: some row differs from the one below it.
    EXPECT_GE(inkBottom - inkTop + 1, 10);
    for (int y = top; y < top + 16; y += 2)
        for (int x = 0; x < 128; ++x) doubledRows = doubledRows && p.at(x, y) == p.at(x, y + 1);
    EXPECT_FALSE(doubledRows);
}

}  // namespace
