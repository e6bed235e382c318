// Found by fuzzing option-set files: a file may bind an action to a code beyond the key table
// (172..255), and the CPU player and the key clears then wrote outside keyDown.
#include <gtest/gtest.h>

#include <cstring>

#include "common/random.h"
#include "game/startup/options.h"
#include "game/worms/cpu.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"

TEST(KeyBindingsBeyondTheKeyTable, AreNoKeySoTheCpuPlayerNeverLeavesTheTable) {
    options = defaultOptions;
    const KeyCode beyond[playerActionCount] = {172, 180, 200, 235, 240, 250, 255};
    std::memcpy(options.keyBindings[1], beyond, sizeof beyond);
    for (int a = 0; a < playerActionCount; ++a) {
        EXPECT_EQ(boundKey(1, PlayerAction(a)), 0) << "action " << a;
        EXPECT_FALSE(actionHeld(1, PlayerAction(a)));
        EXPECT_EQ(boundKey(0, PlayerAction(a)), defaultOptions.keyBindings[0][a]) << "a real binding is kept";
    }
    EXPECT_EQ(boundKey(1, actionFire), 0);

    // The CPU player presses "its" keys for a while: none of them is a real key.
    std::memset(worms, 0, sizeof worms);
    for (auto& k : keyDown) k = 0;
    for (int i = 0; i < 2; ++i) {
        worms[i].alive = 1;
        worms[i].currentSlot = 1;
        worms[i].slotWeapon[1] = 7;
        worms[i].x = (100 + 300 * i) << 16;
        worms[i].y = 100 << 16;
    }
    randomSeed = 99;
    for (int frame = 0; frame < 500; ++frame) updateCpuPlayer(1);
    for (int code = 1; code <= keyCodeCount; ++code) EXPECT_EQ(keyDown[code], 0) << "key " << code;
    options = defaultOptions;
}
