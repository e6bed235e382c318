/*
 * Feeds key, mouse and port events into the emulated PC and reads back what a program running on
 * it would see. Presses reach the keyboard handler inside keyEvent itself, while a release in the
 * same tick waits for waitRetrace, so that call is what moves a test forward. The keyboard tests
 * share keyboardBytes, filled by a handler on vector 9; they wait first, then clear it, then
 * install the handler.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/pc/platform.h"
#include "tests/platform/machine_fixture.h"

TEST_F(Machine, ConsoleGivesExtendedKeysAndAltCombinationsAsZeroThenScanCode) {
    using platform::detail::keyEvent;
    keyEvent(56, true);   // Left Alt
    keyEvent(38, true);   // L
    keyEvent(38, false);
    keyEvent(56, false);
    platform::waitRetrace();  // the releases of keys pressed in this tick come with the next
    keyEvent(160, true);  // Up, after the prefix
    keyEvent(160, false);
    platform::waitRetrace();
    keyEvent(42, true);   // Shift + a
    keyEvent(30, true);
    keyEvent(30, false);
    keyEvent(42, false);
    ASSERT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readKey(), 0);
    // 38 is L's own scan code; the 0 before it tells the reader that no character follows.
    EXPECT_EQ(platform::readKey(), 38);
    EXPECT_EQ(platform::readKey(), 0);
    EXPECT_EQ(platform::readKey(), 0x48);
    EXPECT_EQ(platform::readKey(), 'A');
    EXPECT_FALSE(platform::keyPressed());
}

TEST_F(Machine, TheHeapRunsShortAndReleasesToTheMark) {
    platform::heapMark();
    const size_t before = platform::heapMaxAvail();
    EXPECT_NE(platform::heapAlloc(1000), nullptr);
    EXPECT_EQ(platform::heapMaxAvail(), before - 1000);
    // Only before - 1000 bytes are left, so asking for before again must give null and take
    // nothing.
    EXPECT_EQ(platform::heapAlloc(before), nullptr);
    platform::heapRelease();
    EXPECT_EQ(platform::heapMaxAvail(), before);
}

TEST_F(Machine, TheDacTakesIndexAndThreeComponentsThroughItsPorts) {
    platform::outPort(0x3C8, 10);
    for (uint8_t v : {1, 2, 3, 4, 5, 70}) platform::outPort(0x3C9, v);
    uint8_t r, g, b;
    // The index moves on after three components: entry 10 takes 1, 2, 3 and entry 11 takes 4, 5,
    // 70.
    platform::getDacEntry(11, r, g, b);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(g, 5);
    EXPECT_EQ(b, 70 & 63);  // six bits only
    platform::outPort(0x3C7, 10);
    EXPECT_EQ(platform::inPort(0x3C9), 1);
    EXPECT_EQ(platform::inPort(0x3C9), 2);
}

TEST_F(Machine, BlasterDefaultsToTheBuiltInCardOnlyWhenUnset) {
    std::string v;
    unsetenv("BLASTER");
    EXPECT_TRUE(platform::getEnvironment("BLASTER", v));
    EXPECT_EQ(v, "A220 I5 D1 H5 T6");
    // Set but empty still counts as set, so the default must not come back.
    setenv("BLASTER", "", 1);
    EXPECT_TRUE(platform::getEnvironment("BLASTER", v));
    EXPECT_EQ(v, "");
    unsetenv("BLASTER");
    EXPECT_FALSE(platform::getEnvironment("GRUBO_NO_SUCH_VARIABLE", v));
}

namespace {

std::vector<uint8_t> keyboardBytes;
void recordKeyboardByte() { keyboardBytes.push_back(platform::inPort(0x60)); }

}  // namespace

TEST_F(Machine, APressAndReleaseInOneTickAreBothSeenTheReleaseOneTickLater) {
    using platform::detail::keyEvent;
    platform::waitRetrace();  // what earlier tests left held over is out of the way
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    keyEvent(30, true);
    keyEvent(30, false);
    keyEvent(160, true);
    keyEvent(160, false);
    // Each press is recorded at once; the extended key runs the handler twice, for 0xE0 and then
    // 0x48.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1E, 0xE0, 0x48}));
    platform::waitRetrace();
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1E, 0xE0, 0x48, 0x9E, 0xE0, 0xC8}));
    // A key held over ticks is released at once.
    keyEvent(31, true);
    platform::waitRetrace();
    keyEvent(31, false);
    EXPECT_EQ(keyboardBytes.back(), 0x9F);

    int16_t x, y;
    uint16_t buttons;
    platform::detail::mouseEvent(100, 50, 2);
    platform::detail::mouseEvent(110, 60, 0);
    platform::mouseRead(x, y, buttons);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 60);
    // The position is the newest, but button value 2 stays until the next tick, so a short click
    // is not lost.
    EXPECT_EQ(buttons, 2);
    platform::waitRetrace();
    platform::mouseRead(x, y, buttons);
    EXPECT_EQ(buttons, 0);
}

TEST_F(Machine, AKeyIsDownWhileThePadOrTheKeyboardHoldsIt) {
    using namespace platform::detail;
    platform::waitRetrace();
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    keyEvent(29, true, keyboardSource);
    keyEvent(29, true, KeySource(firstPadSource + 1));
    platform::waitRetrace();
    keyEvent(29, false, keyboardSource);
    // The second press of 29 adds no byte, and neither does the first release.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1D}));  // the pad still holds it
    releaseKeysOf(KeySource(firstPadSource + 1));
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1D, 0x9D}));
}
