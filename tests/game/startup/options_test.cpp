/*
 * Exercises loading, saving and name drawing on real files with relative names, in a scratch
 * directory made anew for each test. A test writes its input, calls the option functions, then
 * checks the globals options and currentSetName or reads the saved bytes back. Those globals
 * outlive a test, so state left by an earlier one has to be loaded over or set again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>

#include "common/random.h"
#include "game/startup/options.h"
#include "platform/pc/platform.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

class OptionFiles : public ::testing::Test {
protected:
    ScratchDirectory scratch_{"options"};
    static void write(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tested code opens it.
        std::ofstream(name, std::ios::binary) << content;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(OptionFiles, NoFilesGiveTheDefaultsAndTheSetGrubo) {
    loadOptionsAtStartup();
    EXPECT_EQ(std::memcmp(&options, &defaultOptions, sizeof options), 0);
    EXPECT_EQ(currentSetName.str(), "GRUBO");
    EXPECT_TRUE(options.playerName[0].empty());
    EXPECT_EQ(defaultOptions.keyBindings[1][4], 117);
    EXPECT_EQ(defaultOptions.setLabel.str(), "GRUBO");
}

TEST_F(OptionFiles, ASetRoundTripsByteForByte) {
    OptionSet o = defaultOptions;
    // Neighbouring bytes differ by 7 (3, 10, 17 and so on), so a field shifted or dropped on the
    // way shows in the comparison.
    for (size_t i = 0; i < sizeof o; ++i) reinterpret_cast<uint8_t*>(&o)[i] = uint8_t(i * 7 + 3);
    o.playerName[0].set("Ann");
    o.playerName[1].set("Bo");
    write("X.dat", std::string(reinterpret_cast<char*>(&o), sizeof o));
    loadOptionSet("X");
    saveOptionSet("Y");
    EXPECT_EQ(read("Y.dat"), read("X.dat"));
    EXPECT_EQ(currentSetName.str(), "Y");
}

TEST_F(OptionFiles, OnlyTheFirstThreeNamesBeforeAnEmptyLineAreDrawn) {
    write("names.dat", "Ann\nBea\nCyd\n\nDan\nEve\n");
    std::set<std::string> drawn;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        randomSeed = seed * 7919u;
        pickRandomName(0);
        drawn.insert(options.playerName[0].str());
    }
    // Equality asks for both halves: all three names turn up, and neither Dan nor Eve does.
    EXPECT_EQ(drawn, (std::set<std::string>{"Ann", "Bea", "Cyd"}));
}

TEST_F(OptionFiles, NameEdgeCases) {
    write("names.dat", "\nAnn\n");
    options.playerName[1].set("");
    pickRandomName(1);
    EXPECT_EQ(options.playerName[1].str(), "");  // a first empty line draws nothing
    write("names.dat", std::string(25, 'N') + "\n");
    pickRandomName(1);
    EXPECT_EQ(options.playerName[1].str(), std::string(20, 'N'));
}

TEST_F(OptionFiles, SavingWithNoNameWritesGruboOptAndGruboDat) {
    loadOptionsAtStartup();
    // FOO must reach grubo.opt although the save leaves GRUBO as the current set.
    currentSetName.set("FOO");
    saveOptionSet("");
    EXPECT_EQ(read("grubo.opt"), "FOO\r\n");
    EXPECT_EQ(read("GRUBO.dat").size(), 155u);
    EXPECT_EQ(currentSetName.str(), "GRUBO");
}

TEST_F(OptionFiles, ADrawnNameIsNotSavedAndTheLiveNameIsCleared) {
    // With a single name in the list the draw gives Zed whatever the seed.
    write("names.dat", "Zed\n");
    loadOptionsAtStartup();
    EXPECT_EQ(options.playerName[0].str(), "Zed");
    saveOptionSet("");
    EXPECT_TRUE(options.playerName[0].empty());
    OptionSet saved;
    const std::string bytes = read("GRUBO.dat");
    std::memcpy(&saved, bytes.data(), sizeof saved);
    EXPECT_TRUE(saved.playerName[0].empty());
}
