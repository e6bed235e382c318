#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/backend.h"
#include "platform/backends/pads.h"
#include "platform/pc/platform.h"
#include "tests/platform/machine_fixture.h"

namespace {

std::vector<uint8_t> keyboardBytes;
void recordKeyboardByte() { keyboardBytes.push_back(platform::inPort(0x60)); }

}  // namespace

TEST_F(Machine, APadHoldsItsPlayersKeysAsThePadSettingsSay) {
    using namespace platform::detail;
    const uint8_t bindings[14] = {19, 33, 32, 34, 29, 42, 56, 160, 168, 163, 165, 117, 144, 54};
    platform::setPadBindings(bindings);
    writeFile("pads.txt", "# pad 0 steers player 2\n2 0\n");
    platform::waitRetrace();
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    padConnected(0, "Some Pad");
    const int leftx = padControlByName("leftx"), dpright = padControlByName("dpright");
    padChange(0, leftx, 16000);  // not yet half-way
    EXPECT_TRUE(keyboardBytes.empty());
    padChange(0, leftx, 20000);  // player 2's Move Right: Right, after the prefix
    padChange(0, dpright, 1);    // the same key, held twice
    padChange(0, leftx, 0);
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D}));
    padChange(0, padControlByName("start"), 1);  // Esc, whoever's pad it is
    platform::waitRetrace();
    // Unplugged, the pad lets go of everything it holds.
    padDisconnected(0);
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D, 0x01, 0xE0, 0xCD, 0x81}));
    platform::setPadBindings(nullptr);
}
