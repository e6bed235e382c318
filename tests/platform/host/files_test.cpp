/*
 * Checks the platform's file layer on real files: name lookup, saving, line reading and pattern
 * search. The tests lay out the current directory, act through DosFile, saveFile or findFiles, and
 * then read the result back with std::ifstream, so that the layer does not vouch for itself.
 * Written data goes to a temporary file that takes the target's place on close, so several tests
 * also count the directory's entries. Those counts need the fixture to start each test in an empty
 * directory.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/pc/platform.h"
#include "tests/platform/machine_fixture.h"

namespace fs = std::filesystem;

TEST_F(Machine, FileNamesAreFoundWhateverTheirCase) {
    writeFile("CAVE.LEV", "x");
    // The answer is the spelling on disk, not the one asked for.
    EXPECT_EQ(platform::resolveFileName("cave.lev"), "CAVE.LEV");
    platform::DosFile f;
    EXPECT_TRUE(f.openRead("Cave.Lev"));
    EXPECT_FALSE(platform::DosFile().openRead("none.lev"));
}

TEST_F(Machine, CreateReplacesTheOldFileOnlyWhenClosed) {
    writeFile("GRUBO.DAT", "old");
    {
        platform::DosFile f;
        // The lower-case name must lead to the existing GRUBO.DAT; a separate grubo.dat would make
        // the entry count at the end 2 on a case-sensitive file system.
        f.create("grubo.dat");
        f.write("new!", 4);
        // Until it is closed the old file stands untouched.
        std::ifstream in("GRUBO.DAT");
        std::string s;
        in >> s;
        EXPECT_EQ(s, "old");
        f.close();
    }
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
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(Machine, ASaveNeverWritesThroughALinkPlantedUnderItsTemporaryName) {
    writeFile("A.DAT", "old");
    writeFile("outside.txt", "untouched");
    // Repeats the name the save builds from the process id and the target, such as
    // .grubo-save-1234-A.DAT for process 1234. If that scheme changes, the link no longer stands
    // in the save's way and this test has to change with it.
    const std::string temporary = ".grubo-save-" + std::to_string(getpid()) + "-A.DAT";
    fs::create_symlink("outside.txt", temporary);
    std::string why;
    // The save has to fail and give a reason; following the link would put the new data into
    // outside.txt.
    EXPECT_FALSE(platform::saveFile("A.DAT", "new", 3, why));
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
    // On POSIX systems renaming over a file needs write permission on the directory, not on the
    // file, so the mode must be checked explicitly for the save to be refused.
    fs::permissions("RO.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("DIR.DAT");
    std::string why;
    EXPECT_FALSE(platform::saveFile("ro.dat", "new", 3, why));
    EXPECT_EQ(why, "it is read-only");
    EXPECT_FALSE(platform::saveFile("DIR.DAT", "new", 3, why));
    EXPECT_EQ(why, "it is not a regular file");
    // A save to a new name works in the same directory, so the refusals above come from the
    // targets. It also makes the third entry counted below.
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
    // The line is cut at maxTextLine and its remainder is skipped up to the line end, so the next
    // read gives Bob and not more x's.
    EXPECT_EQ(line.size(), platform::maxTextLine);
    EXPECT_EQ(line.substr(0, 4), "Annx");
    ASSERT_TRUE(f.readLine(line));
    EXPECT_EQ(line, "Bob");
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
        // The block runs in a child process that shares the directory, so the checks after it see
        // what the child left behind. Exit code 0 means the break was taken in waitRetrace;
        // reaching _Exit(1) would fail the test.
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
    // dir.lev fits the pattern but is not listed.
    EXPECT_EQ(platform::findFiles("*.lev"), (std::vector<std::string>{"A.LEV", "b.lev", "Zed.Lev"}));
    EXPECT_EQ(platform::findFiles("?.LEV"), (std::vector<std::string>{"A.LEV", "b.lev"}));
}

TEST_F(Machine, ReadLineSplitsOnAnyLineEnd) {
    // Covers a CR LF pair, a lone LF and a last line that ends with the file; Cy must still be
    // returned.
    writeFile("names.dat", "Ann\r\nBob\nCy");
    platform::DosFile f;
    ASSERT_TRUE(f.openRead("names.dat"));
    std::string line;
    std::vector<std::string> lines;
    while (f.readLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}
