// The match tool plays only where it finds the whole graphics bank: without it no sprite is drawn,
// nothing digs and no worm moves, and its table would read as real results.
#include <gtest/gtest.h>

#include "tests/e2e/run_program.h"

using e2e::Scratch;

TEST(MatchTool, RefusesToPlayWithoutTheWholeGraphicsBank) {
    const std::string match = std::string(GRUBO_BINARY_DIR) + "/soak/grubo_match --games 1 --frames 300";
    const std::string bank = e2e::readFile(std::string(GRUBO_BINARY_DIR) + "/data/grubo.chr");
    ASSERT_GT(bank.size(), 1000u);
    const struct {
        const char* name;
        std::string chr;  // grubo.chr as the directory holds it; empty: none
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {"none", "", 2, "", "no complete graphics bank grubo.chr in the current directory"},
        {"short", bank.substr(0, 1000), 2, "", "no complete graphics bank grubo.chr in the current directory"},
        {"whole", bank, 0, "Deathmatch, 1 games from seed 1", ""},
    };
    for (const auto& c : cases) {
        Scratch s(std::string("match-") + c.name, false);
        if (!c.chr.empty()) e2e::writeFile(s / "grubo.chr", c.chr);
        const auto r = s.shell(match);
        EXPECT_EQ(r.exitCode, c.code) << c.name << ": " << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        if (c.code != 0) {
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
}
