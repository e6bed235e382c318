// The mouse tools and the window: what one pass of the pointer does to the arena and the camera,
// and what the window shows.
#include <gtest/gtest.h>

#include <vector>

#include "common/graphics.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editor;

class Pointer : public EditorFixture {
protected:
    // The hole tool digs its core around the pixel under the cursor.
    bool isDug(int ax, int ay) const {
        const uint8_t c = arenaPixel(ax, ay);
        return c == 160 || c == 161;
    }
};

TEST_F(Pointer, HoldingTheLeftButtonStillDigsOnceAndMovingDigsATrail) {
    mouse(driverXFor(80), 50, leftButton);
    EXPECT_TRUE(isDug(80, 50));

    // The same spot again with the button still held: no second hole.
    fill(dirt);
    mouse(driverXFor(80), 50, leftButton);
    EXPECT_EQ(countColour(dirt), arenaWidth * arenaHeight);

    // Moving while holding digs at every new position.
    for (int ax = 90; ax <= 130; ax += 10) mouse(driverXFor(ax), 50, leftButton);
    for (int ax = 90; ax <= 130; ax += 10) EXPECT_TRUE(isDug(ax, 50)) << ax;
    EXPECT_FALSE(isDug(80, 50));

    // After a release the next press digs even without moving.
    fill(dirt);
    mouse(driverXFor(130), 50, 0);
    mouse(driverXFor(130), 50, leftButton);
    EXPECT_TRUE(isDug(130, 50));
}

TEST_F(Pointer, TheStoneToolPutsOneStonePerPressHoweverTheMouseMoves) {
    tool = stoneTool;
    mouse(driverXFor(80), 100, leftButton);
    // A single stone's sprite is centred on the cursor: its top-left corner is 8 up and left.
    EXPECT_EQ(arenaPixel(72, 92), spriteColour(3));
    EXPECT_EQ(arenaPixel(87, 107), spriteColour(3));
    EXPECT_EQ(arenaPixel(88, 100), dirt);

    fill(dirt);
    for (int ax = 90; ax <= 200; ax += 22) mouse(driverXFor(ax), 120, leftButton);
    EXPECT_EQ(countColour(dirt), arenaWidth * arenaHeight);

    mouse(driverXFor(200), 120, 0);
    mouse(driverXFor(200), 120, leftButton);
    EXPECT_EQ(arenaPixel(200, 120), spriteColour(3));
}

TEST_F(Pointer, BigRocksAreLaidAroundTheCursorInTheirFourParts) {
    struct Case {
        uint8_t stone;
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    for (const Case& c : {Case{6, 98, 60, 61, 62}, Case{7, 63, 75, 85, 86}, Case{8, 89, 90, 97, 96}}) {
        fill(dirt);
        tool = stoneTool;
        stone = c.stone;
        mouse(driverXFor(100), 100, 0);
        mouse(driverXFor(100), 100, leftButton);
        // The rock covers 84..115 in both directions, its corner sprites meeting at the cursor.
        EXPECT_EQ(arenaPixel(84, 84), spriteColour(c.topLeft)) << int(c.stone);
        EXPECT_EQ(arenaPixel(100, 84), spriteColour(c.topRight)) << int(c.stone);
        EXPECT_EQ(arenaPixel(99, 100), spriteColour(c.bottomLeft)) << int(c.stone);
        EXPECT_EQ(arenaPixel(115, 115), spriteColour(c.bottomRight)) << int(c.stone);
        EXPECT_EQ(arenaPixel(83, 100), dirt);
        EXPECT_EQ(arenaPixel(100, 116), dirt);
    }
}

TEST_F(Pointer, TheRightButtonChangesTheStoneOncePerPressAndOnlyWithTheStoneTool) {
    mouse(400, 100, rightButton);
    EXPECT_EQ(stone, 0);

    tool = stoneTool;
    std::vector<int> seen;
    for (int press = 0; press < 10; ++press) {
        mouse(400, 100, 0);
        mouse(400, 100, rightButton);
        // Dragging with the button held changes nothing more.
        mouse(420, 110, rightButton);
        seen.push_back(stone);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
}

TEST_F(Pointer, TheToolColumnChoosesTheTool) {
    struct Case {
        int y;
        uint8_t before, after;
    };
    for (const Case& c : {Case{0, stoneTool, holeTool}, Case{19, stoneTool, holeTool}, Case{20, holeTool, holeTool},
                          Case{20, stoneTool, stoneTool}, Case{21, holeTool, stoneTool}, Case{39, holeTool, stoneTool},
                          Case{40, holeTool, holeTool}}) {
        tool = c.before;
        mouse(10, c.y, 0);
        mouse(10, c.y, leftButton);
        EXPECT_EQ(tool, c.after) << "y " << c.y;
    }
    // Clicking the column puts nothing into the arena.
    EXPECT_EQ(countColour(dirt), arenaWidth * arenaHeight);
}

TEST_F(Pointer, TheWindowScrollsFasterNearerTheEdgeAndStopsAtItsLimits) {
    struct Case {
        int driverX, y;
        int16_t startX, startY, endX, endY;
    };
    const Case cases[] = {
        {0, 100, 100, 100, 95, 100},    {1, 100, 100, 100, 95, 100},    {6, 100, 100, 100, 98, 100},
        {8, 100, 100, 100, 100, 100},   {630, 100, 100, 100, 100, 100}, {632, 100, 100, 100, 102, 100},
        {638, 100, 100, 100, 105, 100}, {639, 100, 100, 100, 105, 100}, {200, 0, 100, 100, 100, 95},
        {200, 3, 100, 100, 100, 98},    {200, 4, 100, 100, 100, 100},   {200, 195, 100, 100, 100, 100},
        {200, 196, 100, 100, 100, 102}, {200, 199, 100, 100, 100, 105}, {0, 0, 3, 2, 0, 0},
        {639, 199, 200, 147, 203, 149}, {639, 199, 203, 149, 203, 149},
    };
    for (const Case& c : cases) {
        cameraX = c.startX;
        cameraY = c.startY;
        mouse(c.driverX, c.y, 0);
        EXPECT_EQ(cameraX, c.endX) << "driver x " << c.driverX << " y " << c.y;
        EXPECT_EQ(cameraY, c.endY) << "driver x " << c.driverX << " y " << c.y;
    }
}

TEST_F(Pointer, AtTheFarCornerTheWindowShowsTheLastColumnsButNeverTheLastRow) {
    for (int y = 0; y < arenaHeight; ++y)
        for (int x = 0; x < arenaWidth; ++x) setArenaPixel(x, y, static_cast<uint8_t>(x * 7 + y * 13));
    for (int pass = 0; pass < 100; ++pass) mouse(639, 199, 0);
    ASSERT_EQ(cameraX, maxCameraX);
    ASSERT_EQ(cameraY, maxCameraY);

    std::vector<uint8_t> frame(frameBytes, 0xEE);
    mouse(20, 100, 0);  // the arrow over the tool column, clear of the window
    drawEditorFrame(frame.data());
    auto shown = [&](int sx, int sy) { return frame[sy * frameWidth + sx]; };
    auto expected = [](int ax, int ay) { return static_cast<uint8_t>(ax * 7 + ay * 13); };
    for (int sy : {0, 99, 100, 150, 192}) {
        EXPECT_EQ(shown(20, sy), expected(203, 149 + sy)) << sy;
        EXPECT_EQ(shown(319, sy), expected(502, 149 + sy)) << sy;
    }
    // The column below the icons stays black.
    EXPECT_EQ(shown(5, 100), 0);
}

}  // namespace
