#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/automation/script.h"
#include "platform/backends/pads.h"
#include "platform/pc/platform.h"
#include "tests/platform/machine_fixture.h"

using platform::detail::ScriptEvent;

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
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, ScriptEvent::press);
    EXPECT_EQ(events[0].keyCode, 72);
    // Mouse positions are held to the driver's range and buttons to the two bits.
    EXPECT_EQ(events[1].kind, ScriptEvent::mouse);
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
    EXPECT_STREQ(script.fileName(events[5]), "a.png");
}

// Found by fuzzing: a shot's file name holding a zero byte came out cut short (here, empty).
TEST(Script, AShotNameWithAZeroByteIsSkipped) {
    const char text[] = "5 shot \0a.png\n6 shot b.png\n";
    const auto script = platform::detail::parseScript(std::string_view(text, sizeof text - 1), "s");
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_STREQ(script.fileName(script.events[0]), "b.png");
}

TEST(Script, TypeTapsEachCharacterOneATickWithShiftForCapitals) {
    const auto events = platform::detail::parseScript("10 type aB\n", "s").events;
    // a: press 30 @10, release 30 @11; B: shift @11, press 48 @11, release 48 @12, shift up @12.
    ASSERT_EQ(events.size(), 6u);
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
    std::string why;
    ASSERT_TRUE(platform::detail::readScript("script.txt", fromFile, why)) << why;
    const platform::detail::Script fromText = platform::detail::parseScript(text, "s");
    const platform::detail::Script* both[] = {&fromFile, &fromText};
    for (const platform::detail::Script* script : both) {
        const auto& events = script->events;
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[0].keyCode, 30);
        EXPECT_EQ(events[1].kind, ScriptEvent::shot);
        EXPECT_STREQ(script->fileName(events[1]), "b.png");
        EXPECT_EQ(events[3].tick, 5u);
    }
    platform::detail::Script none;
    EXPECT_FALSE(platform::detail::readScript("missing.txt", none, why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(Script, PadLinesNameTheControlsAsSdlDoes) {
    const auto script = platform::detail::parseScript(
        "3 pad 1 dpleft 1\n4 pad 0 lefty -40000\n5 pad 2 a 1\n6 pad 0 trigger 1\n7 pad 0 righttrigger\n", "s");
    ASSERT_EQ(script.events.size(), 2u);  // pad 2, an unknown control and a missing value are skipped
    EXPECT_EQ(script.events[0].kind, ScriptEvent::pad);
    EXPECT_EQ(script.events[0].y, 1);
    EXPECT_EQ(script.events[0].keyCode, platform::detail::padControlByName("dpleft"));
    EXPECT_EQ(script.events[0].padValue(), 1);
    EXPECT_EQ(script.events[1].padValue(), -32768);
}
