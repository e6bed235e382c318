/*
 * Checks four parts of the arena code against fixed expectations: the row-table allocator, the
 * colour sets that classify arena pixels, the shadow colour rule and the block copy into the
 * 320x200 frame. The allocator tests share global state, a heap and a count of held tables, so
 * their fixture resets both around each test. The set and shadow tests are tables of colours with
 * their expected answers, and those that read combined sets call buildMaterialUnions first. The
 * copy test needs neither and works on buffers of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/arena.h"
#include "platform/pc/platform.h"

namespace {

// The tests compare heldRowTables with exact counts, so each must start with no table held. Tests
// don't free what they allocate: TearDown forgets the tables, then gives the heap back to the mark
// set in SetUp.
class RowAllocator : public ::testing::Test {
protected:
    void SetUp() override {
        platform::heapMark();
        resetRowTables();
    }
    void TearDown() override {
        resetRowTables();
        platform::heapRelease();
    }
};

TEST_F(RowAllocator, RowsAreContiguous) {
    RowTable table;
    ASSERT_TRUE(allocRowTable(table, arenaWidth, arenaHeight));
    for (int y = 1; y < arenaHeight; ++y) ASSERT_EQ(table.rows[y], table.rows[y - 1] + arenaWidth) << y;
    EXPECT_EQ(heldRowTables(), 1);
}

TEST_F(RowAllocator, AFourthTableIsRefusedAndChangesNothing) {
    RowTable tables[4];
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(allocRowTable(tables[i], arenaWidth, arenaHeight)) << i;
    // Read with three tables already held, so the comparison below shows that the refused request
    // took no heap. The request is a small one, 16 by 16, to point the refusal at the number of
    // tables and not at their size.
    size_t before = platform::heapMaxAvail();
    EXPECT_FALSE(allocRowTable(tables[3], 16, 16));
    EXPECT_EQ(tables[3].rows, nullptr);
    EXPECT_EQ(platform::heapMaxAvail(), before);
    EXPECT_EQ(heldRowTables(), 3);
}

TEST_F(RowAllocator, ShortMemoryIsReportedNotCrashed) {
    RowTable table;
    size_t avail = platform::heapMaxAvail();
    // Division rounds down, so one more row always exceeds what is left: with 1000 bytes and rows
    // of 300, 3 + 1 rows would need 1200. The quotient has to fit 16 bits for the cast to keep it.
    uint16_t rows = static_cast<uint16_t>(avail / arenaWidth + 1);  // one row more than fits
    EXPECT_FALSE(allocRowTable(table, arenaWidth, rows));
    EXPECT_EQ(heldRowTables(), 0);
}

TEST_F(RowAllocator, FreeingReturnsTheCountToZero) {
    RowTable table;
    // A table that was never allocated is refused, and so is the second free at the end, after the
    // first one has cleared rows.
    EXPECT_FALSE(freeRowTable(table));
    ASSERT_TRUE(allocRowTable(table, arenaWidth, arenaHeight));
    EXPECT_TRUE(freeRowTable(table));
    EXPECT_EQ(table.rows, nullptr);
    EXPECT_EQ(heldRowTables(), 0);
    EXPECT_FALSE(freeRowTable(table));
}

TEST(MaterialSets, SizesOfTheSets) {
    buildMaterialUnions();
    struct Case { const MaterialSet* set; int size; const char* name; };
    // The sizes also show that the groups don't overlap: 35 dirt and 5 dirt2 make the 40 diggable
    // colours, and 23 rock on top make the 63 solid ones. A colour added to one group must change
    // these sums too.
    const Case cases[] = {
        {&dirtSet, 35, "dirt"},         {&dirt2Set, 5, "dirt2"},        {&rockSet, 23, "rock"},
        {&passableSet, 14, "passable"}, {&litBackgroundSet, 4, "lit"},  {&diggableSet, 40, "diggable"},
        {&solidSet, 63, "solid"},       {&stampAsIsSet, 49, "as-is"},   {&wormSolidSet, 9, "worm"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.set->count(), c.size) << c.name;
}

TEST(MaterialSets, WhatEachColourIs) {
    buildMaterialUnions();
    struct Case { uint8_t colour; bool dirt, dirt2, rock, passable, solid; };
    // Many rows sit on either side of a group's edge, such as 18 and 19, 29 and 30, 125 and 126,
    // 167 and 168. Passable and solid are not opposites: 1, 2 and 78 are both, while 0 and 255 are
    // neither.
    const Case cases[] = {
        {0, false, false, false, false, false},   // blocks worms, stops no shot
        {1, true, false, false, true, true},      // rims of dug holes
        {2, false, true, false, true, true},
        {12, true, false, false, false, true},    {18, true, false, false, false, true},
        {19, false, false, true, false, true},    {29, false, false, true, false, true},
        {30, false, false, false, false, false},  {55, true, false, false, false, true},
        {56, true, false, false, false, true},    {59, false, false, true, false, true},
        {78, true, false, false, true, true},     {94, false, true, false, false, true},
        {98, true, false, false, false, true},    {125, false, false, true, false, true},
        {126, false, false, false, false, false}, {130, false, false, false, true, false},
        {160, false, false, false, true, false},  {167, false, false, false, true, false},
        {168, false, false, false, false, false}, {180, true, false, false, false, true},
        {181, false, false, false, false, false}, {255, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dirtSet.contains(c.colour), c.dirt) << int(c.colour);
        EXPECT_EQ(dirt2Set.contains(c.colour), c.dirt2) << int(c.colour);
        EXPECT_EQ(rockSet.contains(c.colour), c.rock) << int(c.colour);
        EXPECT_EQ(passableSet.contains(c.colour), c.passable) << int(c.colour);
        EXPECT_EQ(solidSet.contains(c.colour), c.solid) << int(c.colour);
        // Diggable has no column in the table because it must equal dirt or dirt2 for every colour
        // listed.
        EXPECT_EQ(diggableSet.contains(c.colour), c.dirt || c.dirt2) << int(c.colour);
    }
}

TEST(MaterialSets, DiggableGroupsHaveRockTwinsThreeHigher) {
    // Each number starts a run of three dirt colours with three rock colours right behind it:
    // 56..58 pair with 59..61, and 120..122 with 123..125.
    for (int first : {56, 82, 88, 120}) {
        for (int c = first; c < first + 3; ++c) {
            EXPECT_TRUE(dirtSet.contains(c)) << c;
            EXPECT_TRUE(rockSet.contains(c + 3)) << c + 3;
        }
    }
}

TEST(ShadowEncoding, PixelUnderACaster) {
    buildMaterialUnions();
    struct Case { uint8_t pixel, caster, shown; };
    // Background has a lit form, 160..163, and a shadowed form four higher, 164..167. A solid
    // caster turns 160 into 164, any other turns 165 back into 161, and a pixel already in the
    // right form stays. Colour 0 blocks worms but is not solid, so 166 under it becomes 162.
    const Case cases[] = {
        {160, 20, 164},  {163, 14, 167},  {161, 1, 165},   {162, 2, 166},  // rock, dirt, rims
        {165, 130, 161}, {166, 0, 162},   {167, 163, 163},                  // nothing solid above
        {164, 25, 164},  {160, 160, 160},                                   // already right
        {14, 20, 14},    {130, 20, 130},  {1, 20, 1},                       // not background
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadowedColour(c.pixel, c.caster), c.shown) << int(c.pixel) << " under " << int(c.caster);
}

TEST(CopyBlockToFrame, CopiesRowsAtBothStrides) {
    std::vector<uint8_t> source(arenaWidth * 120);
    // Neighbouring pixels in a row differ by 7, so a copy that starts a column off is caught; the
    // second term shifts the pattern by one more on each row.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / arenaWidth);
    // Widths just below, at and above 16 and 64 cover a copy that moves whole chunks and then a
    // remainder.
    for (uint16_t width : {158, 7, 15, 16, 17, 63, 64, 65, 79, 128, 200}) {
        std::vector<uint8_t> frame(320 * 200, 0xEE);
        // Source and target start at different rows and columns, so mixing up the two offsets or
        // strides shows.
        const uint8_t* from = source.data() + 3 * arenaWidth + 11;
        copyBlockToFrame(from, arenaWidth, width, 100, frame.data() + 5 * 320 + 2);
        for (int r = 0; r < 100; ++r) {
            for (int c = 0; c < width; ++c)
                ASSERT_EQ(frame[(5 + r) * 320 + 2 + c], from[r * arenaWidth + c]) << r << "," << c;
            // The bytes just left and right of the copied row must keep the fill value.
            EXPECT_EQ(frame[(5 + r) * 320 + 1], 0xEE);
            EXPECT_EQ(frame[(5 + r) * 320 + 2 + width], 0xEE);
        }
        // Row 105 is the first below the copy, which fills rows 5 to 104.
        EXPECT_EQ(frame[105 * 320 + 2], 0xEE);
    }
}

}  // namespace
