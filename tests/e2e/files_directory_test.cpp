// Where the programs keep the player's files: the start directory when it holds a bank, otherwise
// $XDG_DATA_HOME/grubo with the banks of the build tree; paths of the machine settings stay
// relative to where the program started.
#include <gtest/gtest.h>

#include "tests/e2e/editor_session.h"

using e2e::readFile;
using e2e::Scratch;

namespace {

namespace fs = std::filesystem;

// A run that reaches Quit writes both files, so finding the pair shows where that run kept the
// player's files.
bool holdsOptions(const fs::path& dir) { return fs::exists(dir / "GRUBO.dat") && fs::exists(dir / "grubo.opt"); }

}  // namespace

// The same key script runs once from a directory with banks and once from one without, so the two
// runs can be compared as well as located.
TEST(FilesDirectory, WithoutABankHereThePlayersFilesGoToTheDataHome) {
    Scratch withBanks("files-here");
    const auto here = withBanks.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"XDG_DATA_HOME", (withBanks / "xdg").string()}});
    ASSERT_EQ(here.exitCode, 0) << here.err;
    EXPECT_TRUE(holdsOptions(withBanks.dir()));
    EXPECT_FALSE(fs::exists(withBanks / "xdg"));
    // The line break straight after the directory matters: no "(banks from ...)" part may follow
    // when the banks lie beside the player's files.
    EXPECT_NE(here.err.find("grubo: files in " + withBanks.dir().string() + "\n"), std::string::npos) << here.err;

    Scratch empty("files-home", false);
    const fs::path home = empty / "xdg" / "grubo";
    const auto away = empty.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"XDG_DATA_HOME", (empty / "xdg").string()}});
    ASSERT_EQ(away.exitCode, 0) << away.err;
    EXPECT_TRUE(holdsOptions(home));
    EXPECT_FALSE(fs::exists(empty / "GRUBO.dat"));
    // One line says where, and the banks came from the build tree; what the game printed is the same.
    EXPECT_NE(away.err.find("grubo: files in " + home.string() + " (banks from " + GRUBO_BINARY_DIR + "/data)\n"),
              std::string::npos)
        << away.err;
    // The location line goes to the error stream, so standard output can be compared byte for byte
    // although the directories differ.
    EXPECT_EQ(away.out, here.out);
    EXPECT_EQ(readFile(home / "GRUBO.dat"), readFile(withBanks / "GRUBO.dat"));
}

TEST(FilesDirectory, WithoutXdgDataHomeItIsMadeUnderHome) {
    Scratch empty("files-nohome", false);
    // HOME points into the scratch directory, so the fallback folder is made there and the real
    // home of whoever runs the tests stays untouched.
    const auto r = empty.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"XDG_DATA_HOME", ""}, {"HOME", (empty / "me").string()}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(holdsOptions(empty / "me" / ".local" / "share" / "grubo"));
}

TEST(FilesDirectory, SettingsPathsAndScriptPicturesStayRelativeToTheStartDirectory) {
    Scratch empty("files-relative", false);
    // Each entry starts with its tick: the picture is taken at tick 90, before Esc (1) at 100 and
    // Enter (28) at 110 end the run.
    const std::string script = std::string("1 tap 57\n90 shot menu.png\n100 tap 1\n110 tap 28\n");
    const auto r = empty.run("grubo", script, {},
                             {{"XDG_DATA_HOME", (empty / "xdg").string()}, {"GRUBO_RECORD", "session.txt"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(empty / "menu.png"));
    // The script's tap of key 57 is recorded as a press; the leading space separates it from what
    // comes before on the line.
    EXPECT_NE(readFile(empty / "session.txt").find(" press 57"), std::string::npos);
    EXPECT_FALSE(fs::exists(empty / "xdg" / "grubo" / "session.txt"));
    EXPECT_FALSE(fs::exists(empty / "xdg" / "grubo" / "menu.png"));
}

TEST(FilesDirectory, TheEditorSavesItsArenasThere) {
    Scratch empty("files-arena", false);
    const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", (empty / "xdg").string()}};
    e2e::EditorScript k;
    // No name is passed to the editor here, so the name is typed without backspaces first; the
    // lower-case input still gives CAVE.lev.
    k.alt(31).type("cave").tap(e2e::keyEnter).tap(e2e::keyEsc);
    const auto edited = empty.run("grubolev", k.text(), {}, env);
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    // An arena is 504 x 350 cells of one byte each, 176400 in all.
    EXPECT_EQ(fs::file_size(empty / "xdg" / "grubo" / "CAVE.lev"), 176400u);
    EXPECT_NE(edited.err.find("grubolev: files in " + (empty / "xdg" / "grubo").string()), std::string::npos)
        << edited.err;
}

TEST(FilesDirectory, AMissingBankSaysWhereItWasLookedForAndHowToGetIt) {
    // An installed bank would be found by the search, and the run would then not fail as expected
    // below.
    if (fs::exists(fs::path(GRUBO_INSTALL_DATADIR) / "GRUBO.SND")) GTEST_SKIP() << "an installed game is on this machine";
    Scratch empty("files-nobank", false);
    fs::create_directories(empty / "bin");
    // Started from the build tree the program finds the banks there; a copy in the scratch
    // directory does not.
    fs::copy_file(fs::path(GRUBO_BINARY_DIR) / "grubo", empty / "bin" / "grubo");
    const auto r = empty.run((empty / "bin" / "grubo").string(), e2e::pressAnyKeyAndQuit, {},
                             {{"XDG_DATA_HOME", (empty / "xdg").string()}});
    EXPECT_EQ(r.exitCode, 2);
    // Both banks must be reported, though the final error names only GRUBO.SND.
    for (const char* bank : {"grubo.chr", "GRUBO.SND"}) {
        const std::string line = std::string("grubo: ") + bank + " not found; looked in " + empty.dir().string() + ", ";
        const size_t said = r.err.find(line);
        ASSERT_NE(said, std::string::npos) << r.err;
        // The second search starts just past the first match, so any hit is a repeat; the
        // assertion before it keeps that offset valid.
        EXPECT_EQ(r.err.find(line, said + line.size()), std::string::npos) << "said twice";
    }
    EXPECT_NE(r.err.find(GRUBO_INSTALL_DATADIR), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("make install"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Runtime error 2: I/O error on GRUBO.SND: File not found"), std::string::npos) << r.err;
}
