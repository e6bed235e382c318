// The text editors of the menus, fed with keys typed at the console.
#include "game/menus/text_entry.h"

#include "common/graphics.h"
#include "game/render/palette.h"
#include "tests/game/menus/menu_fixture.h"

namespace {

// Feeds the text editors with keys queued at the console and checks the text or number they
// return, the flag telling whether something was entered, and what the dialogs do to files,
// options and colours. The queue has to be filled before an editor is called, since it reads until
// a closing key. Editors put the game's keyboard handler back when they end, so a test that types
// again removes it first.
class TextEntry : public MenuFixture {};

TEST_F(TextEntry, ParseDecimalReadsDigitsWithoutChecks) {
    EXPECT_EQ(parseDecimal(""), 0);
    EXPECT_EQ(parseDecimal("0"), 0);
    EXPECT_EQ(parseDecimal("007"), 7);
    EXPECT_EQ(parseDecimal("20000"), 20000);
    EXPECT_EQ(parseDecimal("2147483647"), 2147483647);
}

TEST_F(TextEntry, NumberEntryKeepsToItsDigitsAndLimits) {
    // The field is as wide as the upper limit: with 99 the typed 123 stops at 12. An emptied field
    // gives the lower limit and reports no entry, while a typed 0 is raised to 1 and counts as
    // one. The Esc literal is split in two because the letter a would otherwise be read as part of
    // the hex escape.
    struct Case {
        const char* what;
        int32_t low, high, value;
        const char* keys;
        int32_t expected;
        bool entered;
    } cases[] = {
        {"two digits for 0..99", 0, 99, 7, "\b123\r", 12, true},
        {"an emptied field gives the lower limit", 0, 99, 42, "\b\b\b\r", 0, false},
        {"five digits for 1..20000", 1, 20000, 100, "\b\b\b12345\r", 12345, true},
        {"above the upper limit", 1, 20000, 100, "\b\b\b99999\r", 20000, true},
        {"below the lower limit", 1, 999, 15, "\b\b0\r", 1, true},
        {"Esc and letters are ignored", 0, 9999, 100, "\x1b" "a-\r", 100, true},
    };
    for (const Case& c : cases) {
        type(c.keys);
        // Starts as the opposite of what is expected, so the editor has to set it.
        bool entered = !c.entered;
        EXPECT_EQ(numberEntry(28, 280, c.low, c.high, c.value, entered), c.expected) << c.what;
        EXPECT_EQ(entered, c.entered) << c.what;
        EXPECT_FALSE(platform::keyPressed()) << c.what << ": only Enter ends the entry";
        EXPECT_EQ(platform::getInterruptVector(9), keyboardInterrupt) << "our handler is back";
        removeKeyboard();
    }
}

TEST_F(TextEntry, NameEntryStopsAtItsLengthAndReturnsTheTextOnEsc) {
    // With room for 5 characters, Bob takes just c and d. Esc still returns the edited text but
    // reports no entry, and a fourth Backspace on three letters does no harm.
    struct Case {
        const char* keys;
        std::string expected;
        bool entered;
    } cases[] = {
        {"cdefg\x1b", "Bobcd", false},
        {"\b\b\b\bxy\r", "xy", true},
    };
    for (const Case& c : cases) {
        type(c.keys);
        bool entered = !c.entered;
        EXPECT_EQ(nameEntry(20, 275, 5, "Bob", entered), c.expected);
        EXPECT_EQ(entered, c.entered);
        removeKeyboard();
    }
    // An extended key arrives as two characters, a 0 and its scan code.
    tapKey(keyUp);
    type("\r");
    bool entered = false;
    // The scan code of Up is 72, the character H. The length is given because a plain literal
    // would end at the zero.
    EXPECT_EQ(nameEntry(20, 275, 20, "", entered), std::string("\0H", 2));
}

TEST_F(TextEntry, FileNamesTakeDigitsAndCapitalsUpToEight) {
    struct Case {
        std::string text;
        std::string keys;
        std::string expected;
    } cases[] = {
        {"", "a1b", "A1B"},
        {"ABCDEFGH", "I", "ABCDEFGH"},
        {"", "\b", ""},
        {"AB", "\b", "A"},
        {"AB", "-. _", "AB"},
        {"", "\x8E\x8F\x99", "\x8E\x8F\x99"},
        {"", "\x84", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The cast keeps bytes above 127 positive where char is signed.
        for (char k : c.keys) fileNameKey(text, static_cast<uint8_t>(k));
        EXPECT_EQ(text, c.expected) << "keys " << c.keys;
    }
}

TEST_F(TextEntry, TheSaveDialogWritesTheSetUnderTheTypedName) {
    currentSetName.set("GRUBO");
    options.startLives = 42;
    // Five Backspaces remove GRUBO, and the small letters are stored as capitals.
    type("\b\b\b\b\bset1\r");
    keyDown[31] = 1;  // the S that opened it
    saveDialog();
    EXPECT_EQ(currentSetName.str(), "SET1");
    EXPECT_EQ(readFile("SET1.dat"), recordBytes(options));
    EXPECT_EQ(keyDown[31], 0) << "the dialog ends with every key released";
}

TEST_F(TextEntry, TheLoadDialogRefusesAMissingSetAndEscStillRefreshesTheColours) {
    OptionSet stored = defaultOptions;
    stored.startLives = 7;
    writeFile("SET1.dat", recordBytes(stored));
    currentSetName.set("");

    // Enter on NO (no NO.dat) keeps the dialog open; the name is then changed to one that exists.
    type("no\r\b\bset1\r");
    loadDialog();
    EXPECT_EQ(int16_t(options.startLives), 7);
    EXPECT_EQ(currentSetName.str(), "SET1");
    removeKeyboard();

    options.startLives = 3;
    options.wormColour[0][0] = 50;
    // Blackens the entry first, so that a red of 50 afterwards can only come from the dialog's
    // rebuild.
    setPaletteEntry(wormRampCentre[0], 0, 0, 0);
    type("set1\x1b");
    loadDialog();
    EXPECT_EQ(int16_t(options.startLives), 3) << "Esc loads nothing";
    uint8_t r, g, b;
    platform::getDacEntry(wormRampCentre[0], r, g, b);
    EXPECT_EQ(r, 50) << "the worm colours are rebuilt after Esc too";
}

}  // namespace
