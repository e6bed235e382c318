/*
 * Checks what the game gets from its platform layer: scripts parsed into timed events, files found
 * whatever their case and replaced only by a finished write, and the emulated keyboard, mouse,
 * pads, heap and DAC. The Script tests need only text, while those on Machine work with relative
 * names in a scratch directory, so counting its entries shows whether a temporary file was left.
 * Keyboard bytes go from keyEvent through a handler on vector 9 into one shared vector. Tests that
 * read it call waitRetrace first, because releases may still be held over.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/backends/backend.h"
#include "platform/backends/pads.h"
#include "platform/pc/platform.h"
#include "platform/automation/script.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;
using platform::detail::ScriptEvent;

namespace {

// Every test runs in a fresh scratch directory (the machine, unstarted, is the headless one).
class Machine : public ::testing::Test {
protected:
    // GoogleTest makes the fixture after it has set the current test, so current_test_info() is
    // not null here, and each test's directory bears that test's name.
    ScratchDirectory scratch_{std::string("platform-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // The unnamed stream closes at the end of the statement, so the content is on disk before the
    // caller goes on. Binary mode keeps \r\n and \n as given, which the line tests depend on.
    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
    }
};

}  // namespace

TEST(Script, VerbsBecomeTimedEventsInTickOrder) {
    const auto script = platform::detail::parseScript(
        "# comment\n"
        "5 tap 28\n"
        "2 press 72\n"
        "2 mouse 700 -3 7\n"
        "9 shot a.png\n"
        "nonsense line\n"
        "3 frobnicate 1\n"
        "4 clock 12:34:56.78\n",
        "s");
    const auto& events = script.events;
    // Eight lines give six events: the comment, the nonsense line and the unknown verb give none,
    // and the tap gives two. The two events of tick 2 keep the order of their lines.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ScriptEvent::press);
    EXPECT_EQ(events[0].keyCode, 72);
    // Mouse positions are held to the driver's range and buttons to the two bits.
    EXPECT_EQ(events[1].kind, ScriptEvent::mouse);
    // 700 comes down to 639, -3 goes up to 0, and of 7 only the bits worth 3 remain.
    EXPECT_EQ(events[1].x, 639);
    EXPECT_EQ(events[1].y, 0);
    EXPECT_EQ(events[1].buttons, 3);
    EXPECT_EQ(events[2].kind, ScriptEvent::clock);
    EXPECT_EQ(events[2].time.minutes, 34);
    EXPECT_EQ(events[2].time.hundredths, 78);
    // A tap is a press and, one tick later, a release.
    EXPECT_EQ(events[3].tick, 5u);
    EXPECT_EQ(events[3].kind, ScriptEvent::press);
    EXPECT_EQ(events[4].tick, 6u);
    EXPECT_EQ(events[4].kind, ScriptEvent::release);
    // The name is looked up through the script, so an event alone is not enough to get it.
    EXPECT_STREQ(script.fileName(events[5]), "a.png");
}

// Found by fuzzing: a shot's file name holding a zero byte came out cut short (here, empty).
TEST(Script, AShotNameWithAZeroByteIsSkipped) {
    const char text[] = "5 shot \0a.png\n6 shot b.png\n";
    // The length is passed because a plain C string would end at the zero byte and hide the second
    // line; the - 1 drops only the terminator the literal adds.
    const auto script = platform::detail::parseScript(std::string_view(text, sizeof text - 1), "s");
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_STREQ(script.fileName(script.events[0]), "b.png");
}

TEST(Script, TypeTapsEachCharacterOneATickWithShiftForCapitals) {
    const auto events = platform::detail::parseScript("10 type aB\n", "s").events;
    // a: press 30 @10, release 30 @11; B: shift @11, press 48 @11, release 48 @12, shift up @12.
    ASSERT_EQ(events.size(), 6u);
    // The columns are tick, 1 for press or 0 for release, and key code. In tick 11 the a is let go
    // before Shift goes down, and Shift goes up only after B, so the capital is typed wholly under
    // Shift.
    const int expected[][3] = {{10, 1, 30}, {11, 0, 30}, {11, 1, 42}, {11, 1, 48}, {12, 0, 48}, {12, 0, 42}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].tick, uint64_t(expected[i][0]));
        EXPECT_EQ(events[i].kind == ScriptEvent::press, expected[i][1] == 1);
        EXPECT_EQ(events[i].keyCode, expected[i][2]);
    }
}

TEST_F(Machine, AScriptFileIsReadLineByLineAndAnOverlongLineIsSkipped) {
    // Line ends of either kind, no line break at the end, and between them a line far longer than a
    // script line may hold (its "press" would otherwise count).
    const std::string text = "1 press 30\r\n" + std::string("2 press 31 ") + std::string(100000, 'x') +
                             "\n3 shot b.png\n4 tap 32";
    writeFile("script.txt", text);
    platform::detail::Script fromFile;
    ASSERT_TRUE(platform::detail::readScript("script.txt", fromFile));
    const platform::detail::Script fromText = platform::detail::parseScript(text, "s");
    // The same text goes through the file reader and the in-memory parser, and both must give the
    // same four events.
    const platform::detail::Script* both[] = {&fromFile, &fromText};
    for (const platform::detail::Script* script : both) {
        const auto& events = script->events;
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[0].keyCode, 30);
        EXPECT_EQ(events[1].kind, ScriptEvent::shot);
        EXPECT_STREQ(script->fileName(events[1]), "b.png");
        // The last line has no line break, yet its tap counts: press at tick 4, release at tick 5.
        EXPECT_EQ(events[3].tick, 5u);
    }
    platform::detail::Script none;
    EXPECT_FALSE(platform::detail::readScript("missing.txt", none));
}

TEST_F(Machine, FileNamesAreFoundWhateverTheirCase) {
    writeFile("CAVE.LEV", "x");
    // The result is the name as it stands on disk, not as it was asked for, which matters where
    // the file system tells case apart.
    EXPECT_EQ(platform::resolveFileName("cave.lev"), "CAVE.LEV");
    platform::DosFile f;
    EXPECT_TRUE(f.openRead("Cave.Lev"));
    EXPECT_FALSE(platform::DosFile().openRead("none.lev"));
}

TEST_F(Machine, CreateReplacesTheOldFileOnlyWhenClosed) {
    writeFile("GRUBO.DAT", "old");
    {
        platform::DosFile f;
        f.create("grubo.dat");
        f.write("new!", 4);
        // Until it is closed the old file stands untouched.
        std::ifstream in("GRUBO.DAT");
        std::string s;
        in >> s;
        EXPECT_EQ(s, "old");
        f.close();
    }
    // Opened under its old spelling: create was given grubo.dat, yet the new bytes must land in
    // GRUBO.DAT.
    std::ifstream in("GRUBO.DAT");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "new!");
    // No temporary file is left behind, and no second file of another case appears.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(Machine, AnUnfinishedWriteLeavesTheOldFile) {
    writeFile("A.DAT", "keep");
    {
        platform::DosFile f;
        f.create("A.DAT");
        f.write("half", 4);
    }  // destroyed without close: thrown away
    std::ifstream in("A.DAT");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "keep");
    // A default-built iterator is the end, so the distance is the number of entries; 1 means only
    // A.DAT is there.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(Machine, ASaveNeverWritesThroughALinkPlantedUnderItsTemporaryName) {
    writeFile("A.DAT", "old");
    writeFile("outside.txt", "untouched");
    // This must match the temporary name saveFile builds from the process id and the file name. If
    // that scheme changes, the link no longer stands in the way and the test must change with it.
    const std::string temporary = ".grubo-save-" + std::to_string(getpid()) + "-A.DAT";
    fs::create_symlink("outside.txt", temporary);
    std::string why;
    EXPECT_FALSE(platform::saveFile("A.DAT", "new", 3, why));
    // A refused save also has to give its reason, since the caller has nothing else to show.
    EXPECT_FALSE(why.empty());
    std::ifstream a("A.DAT"), outside("outside.txt");
    std::string s, t;
    a >> s;
    outside >> t;
    EXPECT_EQ(s, "old");
    EXPECT_EQ(t, "untouched");
}

TEST_F(Machine, AFileWhoseModeForbidsWritingOrThatIsNoFileIsNotReplaced) {
    writeFile("RO.DAT", "old");
    fs::permissions("RO.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("DIR.DAT");
    std::string why;
    // The lower-case name must still meet RO.DAT and its mode. If it did not, a new ro.dat would
    // appear and the count at the end would be 4.
    EXPECT_FALSE(platform::saveFile("ro.dat", "new", 3, why));
    EXPECT_EQ(why, "it is read-only");
    EXPECT_FALSE(platform::saveFile("DIR.DAT", "new", 3, why));
    EXPECT_EQ(why, "it is not a regular file");
    // A new name in the same directory succeeds, which shows that the refusals came from the
    // targets and not from the directory.
    EXPECT_TRUE(platform::saveFile("NEW.DAT", "new", 3, why)) << why;
    // Only the files themselves: no temporary file is left by the refusals.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
}

TEST_F(Machine, AnEndlessLineKeepsItsFirstCharactersAndTheNextLineFollows) {
    writeFile("names.dat", "Ann" + std::string(1 << 20, 'x') + "\r\nBob\r\n");
    platform::DosFile f;
    ASSERT_EQ(f.open("names.dat"), platform::OpenResult::opened);
    std::string line;
    ASSERT_TRUE(f.readLine(line));
    // The first line is 3 + 1048576 characters long. Only maxTextLine of them are kept and the
    // rest are read past, or the next call would return more x's instead of Bob.
    EXPECT_EQ(line.size(), platform::maxTextLine);
    EXPECT_EQ(line.substr(0, 4), "Annx");
    ASSERT_TRUE(f.readLine(line));
    EXPECT_EQ(line, "Bob");
    // The line break after Bob ends his line and does not start an empty one.
    EXPECT_FALSE(f.readLine(line));
    // Not files: nothing to read, and never taken for missing.
    fs::create_directory("dir.dat");
    EXPECT_EQ(platform::DosFile().open("dir.dat"), platform::OpenResult::unreadable);
    EXPECT_EQ(platform::DosFile().open("none.dat"), platform::OpenResult::missing);
}

TEST_F(Machine, ASaveCutShortByCtrlCOrSigtermLeavesNoTemporaryFile) {
    writeFile("A.DAT", "old");
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        // The statement runs in a child process, so the signal, the environment and the started
        // machine do not touch this one, while the directory is shared and can be checked
        // afterwards. If the break is not taken, the child reaches _Exit(1) and the expected code
        // 0 does not come.
        EXPECT_EXIT(
            {
                setenv("GRUBO_HEADLESS", "1", 1);
                unsetenv("GRUBO_SCRIPT");
                platform::startMachine(0, nullptr);
                platform::DosFile f;
                f.create("A.DAT");
                f.write("half", 4);
                raise(signalNumber);
                platform::waitRetrace();  // the break is taken here, through the exit chain
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
        std::ifstream in("A.DAT");
        std::string s;
        in >> s;
        EXPECT_EQ(s, "old");
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    }
}

TEST_F(Machine, FindFilesMatchesThePatternInAStableOrder) {
    for (const char* n : {"b.lev", "A.LEV", "c.txt", "Zed.Lev"}) writeFile(n, "");
    fs::create_directory("dir.lev");
    // The order ignores case: by plain byte values Zed.Lev would come before b.lev. The directory
    // dir.lev matches the pattern but is left out, as it is no file.
    EXPECT_EQ(platform::findFiles("*.lev"), (std::vector<std::string>{"A.LEV", "b.lev", "Zed.Lev"}));
    // The question mark stands for a single character, so Zed.Lev drops out.
    EXPECT_EQ(platform::findFiles("?.LEV"), (std::vector<std::string>{"A.LEV", "b.lev"}));
}

TEST_F(Machine, ReadLineSplitsOnAnyLineEnd) {
    writeFile("names.dat", "Ann\r\nBob\nCy");
    platform::DosFile f;
    ASSERT_TRUE(f.openRead("names.dat"));
    std::string line;
    std::vector<std::string> lines;
    while (f.readLine(line)) lines.push_back(line);
    // Cy has no line end and still counts as a line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}

TEST_F(Machine, ConsoleGivesExtendedKeysAndAltCombinationsAsZeroThenScanCode) {
    using platform::detail::keyEvent;
    keyEvent(56, true);   // Left Alt
    keyEvent(38, true);   // L
    keyEvent(38, false);
    keyEvent(56, false);
    platform::waitRetrace();  // the releases of keys pressed in this tick come with the next
    // For the extended keys here the key code is the scan code plus 88: 160 - 88 = 72, which is
    // 0x48, the value readKey gives after the 0.
    keyEvent(160, true);  // Up, after the prefix
    keyEvent(160, false);
    platform::waitRetrace();
    keyEvent(42, true);   // Shift + a
    keyEvent(30, true);
    keyEvent(30, false);
    keyEvent(42, false);
    ASSERT_TRUE(platform::keyPressed());
    EXPECT_EQ(platform::readKey(), 0);
    EXPECT_EQ(platform::readKey(), 38);
    EXPECT_EQ(platform::readKey(), 0);
    EXPECT_EQ(platform::readKey(), 0x48);
    // The character was settled when the key went down with Shift held, so letting both go
    // afterwards does not change it.
    EXPECT_EQ(platform::readKey(), 'A');
    EXPECT_FALSE(platform::keyPressed());
}

TEST_F(Machine, TheHeapRunsShortAndReleasesToTheMark) {
    platform::heapMark();
    const size_t before = platform::heapMaxAvail();
    EXPECT_NE(platform::heapAlloc(1000), nullptr);
    EXPECT_EQ(platform::heapMaxAvail(), before - 1000);
    // With 1000 bytes taken, a request for before is 1000 too large; it is answered with null, not
    // with an exception.
    EXPECT_EQ(platform::heapAlloc(before), nullptr);
    // The release gives back everything taken since the mark in one step, with no pointer handed
    // in.
    platform::heapRelease();
    EXPECT_EQ(platform::heapMaxAvail(), before);
}

TEST_F(Machine, TheDacTakesIndexAndThreeComponentsThroughItsPorts) {
    platform::outPort(0x3C8, 10);
    for (uint8_t v : {1, 2, 3, 4, 5, 70}) platform::outPort(0x3C9, v);
    uint8_t r, g, b;
    // Six writes fill two entries without the index being set again: 1, 2, 3 go to entry 10 and 4,
    // 5, 70 to entry 11, where 70 is cut to 6.
    platform::getDacEntry(11, r, g, b);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(g, 5);
    EXPECT_EQ(b, 70 & 63);  // six bits only
    // Reading has its own index port, so this goes back to entry 10 although the writes have moved
    // past 11.
    platform::outPort(0x3C7, 10);
    EXPECT_EQ(platform::inPort(0x3C9), 1);
    EXPECT_EQ(platform::inPort(0x3C9), 2);
}

TEST_F(Machine, BlasterDefaultsToTheBuiltInCardOnlyWhenUnset) {
    std::string v;
    unsetenv("BLASTER");
    EXPECT_TRUE(platform::getEnvironment("BLASTER", v));
    EXPECT_EQ(v, "A220 I5 D1 H5 T6");
    setenv("BLASTER", "", 1);
    EXPECT_TRUE(platform::getEnvironment("BLASTER", v));
    // An empty value is the user's own setting and is returned as it is; only a variable that is
    // not set gets the default.
    EXPECT_EQ(v, "");
    unsetenv("BLASTER");
    EXPECT_FALSE(platform::getEnvironment("GRUBO_NO_SUCH_VARIABLE", v));
}

namespace {

std::vector<uint8_t> keyboardBytes;
// The handler takes one byte for each call, so an extended key calls it twice, first for the
// prefix 0xE0.
void recordKeyboardByte() { keyboardBytes.push_back(platform::inPort(0x60)); }

}  // namespace

TEST_F(Machine, APressAndReleaseInOneTickAreBothSeenTheReleaseOneTickLater) {
    using platform::detail::keyEvent;
    platform::waitRetrace();  // what earlier tests left held over is out of the way
    // The clearing comes after the wait, because a handler left by an earlier test may still
    // record releases during it.
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    keyEvent(30, true);
    keyEvent(30, false);
    keyEvent(160, true);
    keyEvent(160, false);
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1E, 0xE0, 0x48}));
    platform::waitRetrace();
    // A release is the press byte with the top bit set: 0x1E becomes 0x9E and 0x48 becomes 0xC8,
    // again after its prefix. The held releases come in the order in which they were made.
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
    // Both mouse events fall in one tick. The position is already that of the second, but the
    // button still reads as down, so a program that polls once a tick sees the click.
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
    // Two sources pressed the key, but only the first press made a byte. A release counts only
    // when no source holds the key any more.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1D}));  // the pad still holds it
    releaseKeysOf(KeySource(firstPadSource + 1));
    // The last holder lets go, and since the key has been down over a tick, 0x9D comes at once.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0x1D, 0x9D}));
}

TEST(Script, PadLinesNameTheControlsAsSdlDoes) {
    const auto script = platform::detail::parseScript(
        "3 pad 1 dpleft 1\n4 pad 0 lefty -40000\n5 pad 2 a 1\n6 pad 0 trigger 1\n7 pad 0 righttrigger\n", "s");
    ASSERT_EQ(script.events.size(), 2u);  // pad 2, an unknown control and a missing value are skipped
    EXPECT_EQ(script.events[0].kind, ScriptEvent::pad);
    // A pad event keeps the pad number in y and the control in keyCode, the fields that mouse and
    // key events use for their own values.
    EXPECT_EQ(script.events[0].y, 1);
    EXPECT_EQ(script.events[0].keyCode, platform::detail::padControlByName("dpleft"));
    EXPECT_EQ(script.events[0].padValue(), 1);
    // -40000 does not fit the 16-bit range of an axis and is held to its lower end.
    EXPECT_EQ(script.events[1].padValue(), -32768);
}

TEST_F(Machine, APadHoldsItsPlayersKeysAsThePadSettingsSay) {
    using namespace platform::detail;
    // Seven keys for player 1, then seven for player 2. Player 2's Move Right is 165, and 165 - 88
    // = 77, which is the 0x4D expected below.
    const uint8_t bindings[14] = {19, 33, 32, 34, 29, 42, 56, 160, 168, 163, 165, 117, 144, 54};
    platform::setPadBindings(bindings);
    writeFile("pads.txt", "# pad 0 steers player 2\n2 0\n");
    platform::waitRetrace();
    keyboardBytes.clear();
    platform::setInterruptVector(9, recordKeyboardByte);
    padConnected(0, "Some Pad");
    const int leftx = padControlByName("leftx"), dpright = padControlByName("dpright");
    // Half of an axis's 32767 is about 16384, so 16000 presses nothing and 20000 does.
    padChange(0, leftx, 16000);  // not yet half-way
    EXPECT_TRUE(keyboardBytes.empty());
    padChange(0, leftx, 20000);  // player 2's Move Right: Right, after the prefix
    padChange(0, dpright, 1);    // the same key, held twice
    // The stick is back in the middle, but the direction pad still holds the same key, so no
    // release may follow.
    padChange(0, leftx, 0);
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D}));
    padChange(0, padControlByName("start"), 1);  // Esc, whoever's pad it is
    platform::waitRetrace();
    // Unplugged, the pad lets go of everything it holds.
    padDisconnected(0);
    // The wait before unplugging takes the presses into an earlier tick, so the releases come at
    // once: 0xCD after its prefix for Right, 0x81 for Esc.
    EXPECT_EQ(keyboardBytes, (std::vector<uint8_t>{0xE0, 0x4D, 0x01, 0xE0, 0xCD, 0x81}));
    // The bindings belong to the machine, not to the fixture, so this test's own set must not stay
    // in force for later tests.
    platform::setPadBindings(nullptr);
}
