// Loading GRUBO.SND into extended memory, its exit paths, and our own bank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/sound/sound_bank.h"
#include "tests/game/sound/sound_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name;  // written as given, padded with 0 bytes to 8
    std::string data;
};

// Lowest byte first, whatever the byte order of the machine running the test.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i));
}

// Builds a bank image: a 2-byte count, a 16-byte directory entry for each sound (8 of name, 4 of
// offset, 4 of length), then the samples in the same order. Offsets count from the start of the
// file, so with two entries the first sample is at 2 + 32 = 34.
std::string makeBank(const std::vector<Entry>& entries) {
    std::string out;
    out += char(entries.size());
    out += char(entries.size() >> 8);
    uint32_t offset = uint32_t(2 + 16 * entries.size());
    for (const Entry& e : entries) {
        std::string name = e.name;
        // Fills a short name with zeros and would cut a longer one, which keeps each entry at 16
        // bytes.
        name.resize(8, '\0');
        out += name;
        put32(out, offset);
        put32(out, uint32_t(e.data.size()));
        offset += uint32_t(e.data.size());
    }
    for (const Entry& e : entries) out += e.data;
    return out;
}

// Every sound of the table, sound n holding n bytes of the value n.
std::vector<Entry> fullBank() {
    std::vector<Entry> entries;
    // The table counts from 1, so sound n is entries[n - 1]. Different lengths and values make a
    // mixed-up sound show at once.
    for (int n = 1; n <= soundCount; ++n) entries.push_back({soundNames[n], std::string(n, char(n))});
    return entries;
}

// A file that can't be opened gives an empty string, not an error; callers have to check the size.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a sound back out of extended memory by the handle, offset and length in the table, so it
// tests what the loader recorded as well as what it copied.
std::string soundBytes(int n) {
    const SoundHandle& h = soundTable[n];
    std::string s(h.length, '\0');
    xmsMoveToConventional(s.data(), h.xmsHandle, h.xmsOffset, h.length);
    return s;
}

// Gives each test a directory of its own as the current one, because the bank is written and
// loaded under a bare file name. Process id and test name keep tests running side by side apart.
class Bank : public ::testing::Test {
protected:
    void SetUp() override {
        startSoundMachine();
        dir_ = fs::temp_directory_path() /
               ("grubo-sound-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        freeSoundBank();
        // Leave the directory before it is removed.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole file is written
    // before a test loads it.
    void writeBank(const std::string& bytes) { std::ofstream("GRUBO.SND", std::ios::binary) << bytes; }

    fs::path dir_, old_;
};

TEST_F(Bank, SoundsFollowEachOtherInOneBlock) {
    std::vector<Entry> entries = fullBank();
    entries[0].data = "abc";  // odd: the next sound starts at an odd offset
    writeBank(makeBank(entries));
    loadSoundBank();
    // Counts from the start of the memory block, not of the file, so the first sound is at 0.
    uint32_t offset = 0;
    for (int n = 1; n <= soundCount; ++n) {
        EXPECT_EQ(soundTable[n].xmsHandle, sharedXmsHandle);
        EXPECT_EQ(soundTable[n].xmsOffset, offset) << n;
        EXPECT_EQ(soundBytes(n), entries[n - 1].data) << n;
        offset += soundTable[n].length;
    }
    EXPECT_EQ(soundTable[1].length, 3u);
    // The block is rounded up to whole kilobytes: 1025 bytes of sound would take 2048.
    EXPECT_EQ(platform::xmsBlockSize(sharedXmsHandle), (offset + 1023) / 1024 * 1024);
}

TEST_F(Bank, FirstOfTwoEntriesWinsAndUnknownNamesAreIgnored) {
    std::vector<Entry> entries = fullBank();
    // The two extra entries push every sound of the full bank out of its place, so sound 1 is
    // found only if the loader goes by name. SHOT now occurs three times, and the earliest must
    // win.
    entries.insert(entries.begin(), {"NOISE", "zzzz"});
    entries.insert(entries.begin() + 1, {"SHOT", "first"});
    entries.push_back({"SHOT", "second"});
    writeBank(makeBank(entries));
    loadSoundBank();
    EXPECT_EQ(soundBytes(2), "first");
    EXPECT_EQ(soundBytes(1), std::string(1, char(1)));
}

TEST_F(Bank, ExitPaths) {
    std::vector<Entry> blankPadded = fullBank();
    // Eight characters already, so makeBank adds no zeros: blanks at the end don't match a name
    // that is padded with zeros.
    blankPadded[28].name = "BOING   ";
    std::vector<Entry> missing = fullBank();
    missing.erase(missing.begin() + 10);
    const std::string whole = makeBank(fullBank());
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        int code;
    };
    const Case cases[] = {
        {"name padded with blanks", makeBank(blankPadded), 255},
        {"a name missing", makeBank(missing), 255},
        {"no bank", "", 2},
        {"directory cut short", whole.substr(0, 100), 100},
        {"samples cut short", whole.substr(0, whole.size() - 5), 100},
    };
    for (const Case& c : cases) {
        // Without this the case with no bank would find the file of the case before it.
        fs::remove("GRUBO.SND");
        if (!c.bytes.empty()) writeBank(c.bytes);
        // The load runs in a child process, since it ends the program; the test itself goes on
        // with the next case.
        EXPECT_EXIT(loadSoundBank(), ::testing::ExitedWithCode(c.code), "") << c.what;
    }
}

// Our own bank, as built: every sound fits the mixer and its use.
TEST(OurBank, SoundsFitTheMixerAndTheirUse) {
    const std::string bank = readFile(fs::path(GRUBO_BINARY_DIR) / "data" / "GRUBO.SND");
    // Stops here if the directory is incomplete, because the reads below index straight into the
    // string.
    ASSERT_GE(bank.size(), 2u + 16 * soundCount);
    ASSERT_EQ(uint8_t(bank[0]) | uint8_t(bank[1]) << 8, soundCount);
    // The casts to uint8_t matter: a plain char of 0x80 or more may be negative and would spread
    // its sign over the higher bytes.
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bank[at])) | uint32_t(uint8_t(bank[at + 1])) << 8 |
               uint32_t(uint8_t(bank[at + 2])) << 16 | uint32_t(uint8_t(bank[at + 3])) << 24;
    };
    struct Range {
        int first, last;
        double shortest, longest;  // seconds
    };
    // Sound 1, for example, has 8379 samples, and 8379 / 22050 is 0.38 seconds, inside 0.1 to
    // 0.45.
    const Range ranges[] = {{1, 4, 0.1, 0.45}, {8, 13, 0.5, 1.5}, {26, 28, 0.04, 0.1}};
    const uint32_t lengths[soundCount + 1] = {0,     8379,  3087,  6615,  9261,  6615,  7056,  9923,  13230, 14553, 26460,
                                              22050, 30870, 25357, 8820,  2867,  17199, 13230, 15435, 4631,  4851,
                                              5513,  13671, 25357, 7938,  6615,  1103,  1103,  2205,  11025, 9261};
    uint32_t total = 0;
    for (int n = 1; n <= soundCount; ++n) {
        const size_t entry = 2 + 16 * (n - 1);
        EXPECT_EQ(bank.substr(entry, 8), (std::string(soundNames[n]) + std::string(8, '\0')).substr(0, 8));
        const uint32_t offset = le32(entry + 8), length = le32(entry + 12);
        // Added in 64 bits, as a damaged offset plus length could wrap round in 32 and seem to
        // fit.
        ASSERT_LE(uint64_t(offset) + length, bank.size()) << soundNames[n];
        total += length;
        int peak = 0;
        // Samples are signed bytes around 0, so the peak is the largest distance from 0 in either
        // direction.
        for (uint32_t i = 0; i < length; ++i) peak = std::max(peak, std::abs(int(int8_t(bank[offset + i]))));
        // Well below full scale, so that several voices summed on an 8-bit card rarely clip.
        EXPECT_GE(peak, 16) << soundNames[n];
        EXPECT_LE(peak, 32) << soundNames[n];
        // The game's rules read when a voice ends, so a sound's length in samples is part of them.
        EXPECT_EQ(length, lengths[n]) << soundNames[n];
        for (const Range& r : ranges)
            if (n >= r.first && n <= r.last) {
                EXPECT_GE(length / 22050.0, r.shortest) << soundNames[n];
                EXPECT_LE(length / 22050.0, r.longest) << soundNames[n];
            }
        if (n == 6 || n == 14 || n == 17) {  // played looping: both ends silent, no step at the seam
            EXPECT_EQ(bank[offset], 0) << soundNames[n];
            EXPECT_EQ(bank[offset + length - 1], 0) << soundNames[n];
        }
    }
    // Only the samples count towards this limit; the directory is left out of the total.
    EXPECT_LT(total, uint32_t(soundBankMinimumKb) * 1024);
}

}  // namespace
