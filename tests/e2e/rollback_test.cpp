// GRUBO_ROLLBACK_TEST: the depth of the check is 1..15 ticks; anything else is the user's mistake.
#include <gtest/gtest.h>

#include "tests/e2e/run_program.h"

// Runs the game once per value, each in its own scratch directory: 0, 16, abc and -3 must end with
// code 64 and name the variable in the error text, while 1, 15 and 007, leading zeros included,
// must pass.
TEST(RollbackTest, TakesADepthOfOneToFifteenTicks) {
    struct Case {
        const char* value;
        int exitCode;
    };
    for (const Case& c : {Case{"0", 64}, Case{"16", 64}, Case{"abc", 64}, Case{"-3", 64}, Case{"1", 0}, Case{"15", 0}, Case{"007", 0}}) {
        e2e::Scratch s(std::string("rollback-depth-") + c.value);
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_ROLLBACK_TEST", c.value}});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.value << ": " << r.err;
        if (c.exitCode == 64) {
            EXPECT_NE(r.err.find("GRUBO_ROLLBACK_TEST="), std::string::npos) << c.value << ": " << r.err;
        }
    }
}
