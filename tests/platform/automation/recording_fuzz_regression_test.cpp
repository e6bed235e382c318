// What fuzzing the recording head found: a head line ending in more than one carriage return was
// read with one of them kept, so the head written again from it read back as another head.
#include <gtest/gtest.h>

#include "platform/automation/recording.h"
#include "tests/platform/machine_fixture.h"

TEST_F(Machine, AHeadLineEndsTheSameHoweverManyCarriageReturnsItHas) {
    writeFile("recording.txt", "arg /R2\r\r\nenv #'\r\r\r\nbank grubo.chr 00ff\r\r\n1 end\r\r\n");
    platform::RecordingHead head;
    std::string error;
    ASSERT_TRUE(platform::readRecordingHead("recording.txt", head, error)) << error;
    EXPECT_EQ(head.arguments, std::vector<std::string>{"/R2"});
    ASSERT_EQ(head.environment.size(), 1u);
    EXPECT_EQ(head.environment[0].first, "#'");
    writeFile("again.txt", platform::formatRecordingHead(head));
    platform::RecordingHead again;
    ASSERT_TRUE(platform::readRecordingHead("again.txt", again, error)) << error;
    EXPECT_EQ(again.arguments, head.arguments);
    EXPECT_EQ(again.environment, head.environment);
    EXPECT_EQ(again.banks, head.banks);
}
