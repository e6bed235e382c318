/*
 * Feeds made-up pad events into the platform layer and checks the keyboard bytes a program would
 * read for them. The tests set the key bindings, put a handler on interrupt 9 and connect pad 0; a
 * pad change then raises interrupts whose bytes the handler reads from port 0x60 into one shared
 * vector. That vector is emptied during setup, so that only the events under test are compared.
 * Bindings and steering mode belong to the platform, not to a test, so they are put back at the
 * end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/backend.h"
#include "platform/backends/pads.h"
#include "platform/pc/platform.h"
#include "tests/platform/machine_fixture.h"

namespace {

std::vector<uint8_t> keyboardBytes;
// Takes one byte per interrupt, so an extended key such as Right adds two entries, 0xE0 and then
// its code.
void recordKeyboardByte() { keyboardBytes.push_back(platform::inPort(0x60)); }

}  // namespace

TEST_F(Machine, APadHoldsItsPlayersKeysAsThePadSettingsSay) {
    using namespace platform::detail;
    // Seven keys for player 1, then the same seven actions for player 2. Player 1's 33 is sent as
    // 0x21, while player 2's 165 comes out as 0xE0 and 0x4D (165 - 88 = 77).
    const uint8_t bindings[14] = {19, 33, 32, 34, 29, 42, 56, 160, 168, 163, 165, 117, 144, 54};
    platform::setPadBindings(bindings);
    writeFile("pads.txt", "# pad 0 steers player 2\n2 0\n");
    platform::setPadsSteerPlayers(true);  // as on the weapon screen and in a round's play
    platform::waitRetrace();
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    padConnected(0, "Some Pad");
    const int leftx = padControlByName("leftx"), dpright = padControlByName("dpright");
    padChange(0, leftx, 16000);  // not yet half-way
    EXPECT_TRUE(keyboardBytes.empty());
    padChange(0, leftx, 20000);  // player 2's Move Right: Right, after the prefix
    // Two controls now hold one key, so no second press is sent, and centring the stick sends no
    // release while the d-pad still holds it.
    padChange(0, dpright, 1);    // the same key, held twice
    padChange(0, leftx, 0);
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D}));
    padChange(0, padControlByName("start"), 1);  // Esc, whoever's pad it is
    platform::waitRetrace();
    // Unplugged, the pad lets go of everything it holds.
    padDisconnected(0);
    // A release is the press code with bit 7 set: 0x4D gives 0xCD and 0x01 gives 0x81.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D, 0x01, 0xE0, 0xCD, 0x81}));
    platform::setPadsSteerPlayers(false);
    platform::setPadBindings(nullptr);
}

// The keyboard's bytes of what a pad does, each change a tick of its own.
struct PadCase {
    const char* what;
    const char* settings;  // pads.txt
    bool playersSteer;
    std::vector<std::pair<const char*, int>> changes;  // control, value
    std::vector<uint8_t> bytes;
};

TEST_F(Machine, InTheMenusEveryPadIsTheCursorKeysEnterAndEscAndPadsTxtMayRemapThePlayersControls) {
    using namespace platform::detail;
    const uint8_t bindings[14] = {19, 33, 32, 34, 29, 42, 56, 160, 168, 163, 165, 117, 144, 54};
    // In the remapped case A sends 29 (0x1D, Fire), and the stick's left half presses 0x2A and
    // 0x38 together and releases them in the same order. Its right half has no map line, so it
    // keeps the binding 34 (0x22).
    const PadCase cases[] = {
        {"menus: d-pad down, stick up", "", false, {{"dpdown", 1}, {"dpdown", 0}, {"lefty", -20000}, {"lefty", 0}},
         {0xE0, 0x50, 0xE0, 0xD0, 0xE0, 0x48, 0xE0, 0xC8}},
        {"menus: A Enter, B Esc, Start Esc, X nothing", "", false,
         {{"a", 1}, {"a", 0}, {"b", 1}, {"b", 0}, {"start", 1}, {"start", 0}, {"x", 1}, {"x", 0}},
         {0x1C, 0x9C, 0x01, 0x81, 0x01, 0x81}},
        {"players: d-pad down is player 1's Aim Down, A its Jump", "", true, {{"dpdown", 1}, {"dpdown", 0}, {"a", 1}, {"a", 0}},
         {0x21, 0xA1, 0x38, 0xB8}},
        {"players: A remapped to Fire, the stick's left half to Change+Jump", "map 0 a Fire\nmap 0 leftx- change + jump\n",
         true, {{"a", 1}, {"a", 0}, {"leftx", -30000}, {"leftx", 0}, {"leftx", 30000}, {"leftx", 0}},
         {0x1D, 0x9D, 0x2A, 0x38, 0xAA, 0xB8, 0x22, 0xA2}},
        {"players: a map line of the other pad, a control unmapped, a wrong line", "map 1 a Fire\nmap 0 x none\nmap 0 a Dance\n",
         true, {{"a", 1}, {"a", 0}, {"x", 1}, {"x", 0}}, {0x38, 0xB8}},
        {"menus: a map line changes nothing there", "map 0 a Fire\n", false, {{"a", 1}, {"a", 0}}, {0x1C, 0x9C}},
    };
    platform::setPadBindings(bindings);
    platform::setInterruptVector(9, recordKeyboardByte);
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("pads.txt", c.settings);
        platform::setPadsSteerPlayers(c.playersSteer);
        padConnected(0, "Some Pad");
        // Lets a tick pass and then drops whatever connecting or the mode switch may have sent, so
        // that the case starts from nothing.
        platform::waitRetrace();
        keyboardBytes.clear();
        for (const auto& [control, value] : c.changes) {
            padChange(0, padControlByName(control), value);
            platform::waitRetrace();
        }
        EXPECT_EQ(keyboardBytes, c.bytes);
        padDisconnected(0);
    }
    platform::setPadsSteerPlayers(false);
    platform::setPadBindings(nullptr);
}

TEST_F(Machine, AControlHeldWhileTheModeChangesLetsGoOfItsOldKeyAndPressesItsNewOne) {
    using namespace platform::detail;
    const uint8_t bindings[14] = {19, 33, 32, 34, 29, 42, 56, 160, 168, 163, 165, 117, 144, 54};
    platform::setPadBindings(bindings);
    platform::setInterruptVector(9, recordKeyboardByte);
    padConnected(0, "Some Pad");
    platform::waitRetrace();
    keyboardBytes.clear();
    padChange(0, padControlByName("dpdown"), 1);  // Down, in the menus
    platform::waitRetrace();
    platform::setPadsSteerPlayers(true);  // player 1's Aim Down, F
    platform::waitRetrace();
    // Ends the steering as well, which is why the cleanup below only resets the bindings. The held
    // d-pad releases F (0xA1) and presses Down again without a new pad event.
    platform::setRoundInPlay(false);  // the round's end: the menus again
    platform::waitRetrace();
    padChange(0, padControlByName("dpdown"), 0);
    platform::waitRetrace();
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x50, 0xE0, 0xD0, 0x21, 0xA1, 0xE0, 0x50, 0xE0, 0xD0}));
    padDisconnected(0);
    platform::setPadBindings(nullptr);
}
