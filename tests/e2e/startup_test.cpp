// The game's start-up and shutdown as a user sees them: the console, the exit code and the files.
#include <gtest/gtest.h>

#include <cstring>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

namespace {

// Runs the real game in a scratch directory with scripted keys and judges it by its console text,
// exit code and the files it leaves. Tests that need a saved set write one first from an
// OptionSet's bytes. What the game saves at quit is compared as raw bytes too, so a difference in
// any field fails, not just in those a test sets.
std::string defaultBytes() { return std::string(reinterpret_cast<const char*>(&defaultOptions), sizeof(OptionSet)); }

}  // namespace

TEST(Startup, PrintsItsLinesInOrderAndSavesTheOptionsAtQuit) {
    Scratch s("lines");
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t title = r.out.find("My Grubo v1.3");
    const size_t loading = r.out.find("\n\nLoading & thinking...OK\n");
    const size_t press = r.out.find("\nPress any key...\n");
    // The title is printed twice. Printed once, rfind would give the same place as find, before
    // the key prompt, and the check on closing would fail.
    const size_t closing = r.out.rfind("My Grubo v1.3");
    ASSERT_NE(title, std::string::npos);
    ASSERT_NE(loading, std::string::npos);
    ASSERT_NE(press, std::string::npos);
    EXPECT_LT(title, loading);
    EXPECT_LT(loading, press);
    EXPECT_GT(closing, press);
    EXPECT_EQ(readFile(s / "grubo.opt"), "GRUBO\r\n");
    EXPECT_EQ(readFile(s / "GRUBO.dat"), defaultBytes());
}

TEST(Startup, TooLittleMemoryForTheArenaEndsCleanlyWithCodeZero) {
    Scratch s("memory");
    // 300 must be enough for the fixed blocks but not for the arena; with 100, in the next test,
    // even the blocks do not fit.
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_CONV_KB", "300"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("\nNot enough free conventional memory!\n"), std::string::npos);
    // Nothing further happened: no loading, no key wait, no options written.
    EXPECT_EQ(r.out.find("Loading"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(s / "GRUBO.dat"));
}

TEST(Startup, TooLittleMemoryForTheFixedBlocksStopsWithAnError) {
    Scratch s("tiny");
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_CONV_KB", "100"}});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.empty());
}

TEST(Startup, AnOptionSetNamedInGruboOptIsLoadedAndSavedBack) {
    Scratch s("optset");
    OptionSet custom = defaultOptions;
    custom.maxBonuses = 7;
    custom.startLives = 3;
    custom.playerName[0].set("Bob");
    // grubo.opt holds the set's name without its extension, so foo leads to foo.dat.
    writeFile(s / "grubo.opt", "foo\r\n");
    writeFile(s / "foo.dat", std::string(reinterpret_cast<const char*>(&custom), sizeof custom));
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Quit saves the live set as GRUBO.dat and names the current set in grubo.opt.
    EXPECT_EQ(readFile(s / "GRUBO.dat"), std::string(reinterpret_cast<const char*>(&custom), sizeof custom));
    EXPECT_EQ(readFile(s / "grubo.opt"), "foo\r\n");
}

TEST(Startup, AShortSetReplacesOnlyItsBytesAndAHugeOneOnlyTheRecord) {
    Scratch s("short");
    OptionSet custom = defaultOptions;
    custom.maxBonuses = 9;
    custom.startLives = 5;
    for (int w = 0; w < 40; ++w) custom.weaponAvailability[w] = uint8_t(w % 3);
    custom.playerName[1].set("Eve");
    custom.keyBindings[1][0] = 21;
    const std::string bytes(reinterpret_cast<const char*>(&custom), sizeof custom);
    // Cut inside the record: bytes 0 to 99 come from the file, and 100 to 154 must keep their
    // defaults.
    writeFile(s / "GRUBO.dat", bytes.substr(0, 100));
    ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit).exitCode, 0);
    const std::string saved = readFile(s / "GRUBO.dat");
    // Checked before the substr calls, which throw when the start lies past the end.
    ASSERT_EQ(saved.size(), 155u);
    EXPECT_EQ(saved.substr(0, 100), bytes.substr(0, 100));
    EXPECT_EQ(saved.substr(100), defaultBytes().substr(100));

    // Ten megabytes: only the record's 155 bytes are read.
    writeFile(s / "GRUBO.dat", bytes + std::string(10 << 20, '\x01'));
    ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit).exitCode, 0);
    // The excess neither fails the run nor survives it: the file shrinks back to the record.
    EXPECT_EQ(readFile(s / "GRUBO.dat"), bytes);
}

TEST(Startup, ANameDrawnFromNamesDatIsNotSaved) {
    Scratch s("names");
    writeFile(s / "names.dat", "Ann\nBea\nCyd\n\nDan\nEve\n");
    ASSERT_EQ(s.run("grubo", e2e::pressAnyKeyAndQuit).exitCode, 0);
    // Equal in full to the defaults, so no line of names.dat may have reached a name field of the
    // saved set.
    EXPECT_EQ(readFile(s / "GRUBO.dat"), defaultBytes());
}

TEST(Startup, ADirectoryInThePlaceOfTheSetIsReportedAndLeftAlone) {
    Scratch s("ioerror");
    // A directory can be neither read nor written as a file, so the load at the start and the save
    // at quit must each leave a message.
    std::filesystem::create_directory(s / "GRUBO.dat");
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
    EXPECT_EQ(r.exitCode, 101);  // Quit's save was skipped: the run's options are lost
    EXPECT_NE(r.err.find("GRUBO.dat cannot be read"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("GRUBO.dat not saved"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(s / "GRUBO.dat"));
}

TEST(Startup, TheSameScriptGivesTheSameRunAndARecordingReplaysIt) {
    Scratch s("replay");
    const auto first = s.run("grubo", e2e::pressAnyKeyAndQuit, {"/1Zed"}, {{"GRUBO_RECORD", "rec.txt"}});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string saved = readFile(s / "GRUBO.dat");
    const std::string recorded = readFile(s / "rec.txt");
    EXPECT_NE(recorded.find("clock"), std::string::npos);
    EXPECT_NE(recorded.find(" press 57"), std::string::npos);
    // Otherwise the second run would load the set saved by the first instead of starting without
    // one, and the last comparison could pass on the old file.
    std::filesystem::remove(s / "GRUBO.dat");
    // The recording serves as the script; the switch is not taken from it but given again.
    const auto again = s.run("grubo", recorded, {"/1Zed"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(readFile(s / "GRUBO.dat"), saved);
}

TEST(Startup, WithNoInputTheWaitEndsWithCode124) {
    Scratch s("noinput");
    // With an empty script nothing answers the key prompt, and the run has to end by itself
    // instead of hanging.
    const auto r = s.run("grubo", "");
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_NE(r.err.find("used up"), std::string::npos);
}
