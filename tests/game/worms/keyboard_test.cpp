/*
 * Checks the keyboard handler by feeding it scan code bytes and comparing which entries of keyDown
 * end up set. Bytes go in directly through keyboardByte or as platform key events once the handler
 * is installed, and heldCodes reads the result back in ascending order. The table and the prefix
 * flag outlive a single test, so the tests that press keys clear them first. The last test reads
 * only the table of key names.
 */
#include "game/worms/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/pc/platform.h"

namespace {

void releaseAll() {
    for (int k = 0; k <= keyCodeCount; ++k) keyDown[k] = 0;
}

// Slot 0 is scanned too, so a handler that stored the overrun byte 0x00 in keyDown[0] would fail
// the empty expectation.
std::vector<int> heldCodes() {
    std::vector<int> held;
    for (int k = 0; k <= keyCodeCount; ++k)
        if (keyDown[k]) held.push_back(k);
    return held;
}

TEST(KeyboardHandler, ByteSequences) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> held;
    };
    // A byte after 0xE0 lands 88 places higher: 0x48 is 72, and 72 + 88 = 160 = 0xA0. For 0x54
    // that gives 84 + 88 = 172, past the last code 171, so nothing may be stored.
    const Case cases[] = {
        {"plain make", {0x1D}, {0x1D}},
        {"plain make and break", {0x1D, 0x9D}, {}},
        {"prefixed Up", {0xE0, 0x48}, {0xA0}},
        {"prefixed Up released", {0xE0, 0x48, 0xE0, 0xC8}, {}},
        {"prefix applies to one byte only", {0xE0, 0x48, 0x48}, {0x48, 0xA0}},
        {"Print Screen", {0xE0, 0x2A, 0xE0, 0x37}, {130, 143}},
        {"prefixed code beyond the table", {0xE0, 0x54, 0xE0, 0x7F}, {}},
        {"both Fire keys", {0x1D, 0xE0, 0x1D}, {0x1D, 0x75}},
        {"break of a key never made", {0xB8}, {}},
        {"overrun bytes name no key", {0x00, 0x80, 0x00}, {}},
    };
    for (const Case& c : cases) {
        releaseAll();
        keyboardByte(0x01);  // Esc make then break leaves the prefix flag clear
        keyboardByte(0x81);
        for (uint8_t b : c.bytes) keyboardByte(b);
        EXPECT_EQ(heldCodes(), c.held) << c.name;
    }
}

TEST(KeyboardHandler, InstalledHandlerReadsThePortAndRestoresTheVector) {
    auto before = platform::getInterruptVector(9);
    keyboardByte(0xE0);  // a stale prefix must not survive the install
    keyDown[5] = 1;
    installKeyboard();
    EXPECT_FALSE(anyKeyDown());
    platform::detail::keyEvent(0xA8, true);  // Down, sent as E0 50
    platform::detail::keyEvent(0x38, true);  // Left Alt
    EXPECT_EQ(heldCodes(), (std::vector<int>{0x38, 0xA8}));
    platform::waitRetrace();  // a release in the tick of its press would wait for this tick
    platform::detail::keyEvent(0xA8, false);
    EXPECT_EQ(heldCodes(), (std::vector<int>{0x38}));
    removeKeyboard();
    EXPECT_EQ(platform::getInterruptVector(9), before);
    releaseAll();
}

TEST(KeyboardHandler, AnyKeyDownSeesTheWholeTable) {
    for (int code : {1, 87, 171}) {
        releaseAll();
        EXPECT_FALSE(anyKeyDown());
        keyDown[code] = 1;
        EXPECT_TRUE(anyKeyDown()) << code;
    }
    releaseAll();
}

TEST(KeyNames, Table) {
    struct Case {
        int code;
        std::string name;
    };
    const Case cases[] = {
        {1, "Esc"},          {13, "`"},           {26, "\x8F"},          {29, "Left Crtl"},
        {39, "\x99"},        {40, "\x8E"},        {41, "\xAB"},          {51, ","},
        {57, ""},            {83, ", (Pad)"},     {84, ""},              {86, "<"},
        {116, "Enter (Pad)"}, {117, "Right Ctrl"}, {130, "Print Screen"}, {143, "Print Screen"},
        {144, "Right Alt"},  {160, "Up"},         {162, ""},             {171, "Delete"},
    };
    for (const Case& c : cases) EXPECT_EQ(keyNames[c.code].str(), c.name) << c.code;
    // Codes that share a name count separately, as 130 and 143 do with Print Screen.
    int named = 0;
    for (int k = 1; k <= keyCodeCount; ++k) named += !keyNames[k].empty();
    EXPECT_EQ(named, 101);
}

}  // namespace
