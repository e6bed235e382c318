// The programs as a careless or hostile user meets them: names that point elsewhere, files that
// cannot be read or must not be replaced, full and read-only directories, files that never end,
// wrong settings. Each run checks the message, the exit code and the files before and after.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "game/startup/options.h"
#include "tests/e2e/menu_script.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/safety_helpers.h"

namespace fs = std::filesystem;
using e2e::MenuScript;
using e2e::readFile;
using e2e::Scratch;
using e2e::contains;
using e2e::anyTemporaryFile;
using e2e::endedProcess;
using e2e::writeFile;

namespace {

std::string defaultBytes() { return std::string(reinterpret_cast<const char*>(&defaultOptions), sizeof(OptionSet)); }

std::string setWithBonuses(uint8_t bonuses) {
    std::string bytes = defaultBytes();
    bytes[0] = char(bonuses);
    return bytes;
}

}  // namespace

TEST(FileSafety, NamesFromTheCommandLineAndGruboOptStayInTheDirectory) {
    Scratch s("names");
    // A set beside the scratch directory that a name with ".." would reach.
    const fs::path outside = s.dir().parent_path() / "GRBQZ.dat";
    writeFile(outside, setWithBonuses(77));
    writeFile(s / "grubo.opt", "../GRBQZ\r\n");
    writeFile(s / "CAVE.lev", std::string(176400, '\x0C'));
    MenuScript k;
    k.tap(e2e::keyS).tap(e2e::keyEnter).wait(10).tap(e2e::keyEsc).tap(e2e::keyEnter);
    const auto r = s.run("grubo", k.text(), {"/O../X", "/L../Z", "/Lcave"});
    fs::remove(outside);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "grubo.opt: \"../GRBQZ\" is not a plain file name")) << r.err;
    EXPECT_TRUE(contains(r.err, "Option set \"../X\" is not a plain file name")) << r.err;
    EXPECT_TRUE(contains(r.err, "Arena \"../Z\" is not a plain file name")) << r.err;
    // The outside set was not loaded, the save went to GRUBO.dat here, and grubo.opt names it.
    EXPECT_FALSE(fs::exists(s.dir().parent_path() / "X.dat"));
    EXPECT_EQ(readFile(s / "grubo.opt"), "GRUBO\r\n");
    const std::string saved = readFile(s / "GRUBO.dat");
    ASSERT_EQ(saved.size(), sizeof(OptionSet));
    EXPECT_EQ(uint8_t(saved[0]), defaultOptions.maxBonuses);
    // The plain /Lcave after the refused one still names the arena.
    EXPECT_EQ(saved.substr(146, 5), std::string("\x04" "CAVE", 5));
}

TEST(FileSafety, AGruboOptNamingAPathOrAHiddenFileNamesNoSet) {
    for (const char* line : {"/tmp/x", "../OUT", ".HIDDEN", "A.B"}) {
        SCOPED_TRACE(line);
        Scratch s("grubo-opt");
        writeFile(s / "grubo.opt", std::string(line) + "\r\n");
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.err, "is not a plain file name; no set is named")) << r.err;
        EXPECT_EQ(readFile(s / "grubo.opt"), "GRUBO\r\n");
        EXPECT_EQ(readFile(s / "GRUBO.dat"), defaultBytes());
    }
}

TEST(FileSafety, StaleTemporaryFilesOfEndedRunsAreRemovedAtStart) {
    Scratch s("stale");
    const std::string stale = ".grubo-save-" + std::to_string(endedProcess()) + "-GRUBO.dat";
    const std::string live = ".grubo-save-" + std::to_string(getpid()) + "-CAVE.lev";  // this test runs
    const std::string foreign = ".GRUBO.dat.tmp12345";
    for (const std::string& name : {stale, live, foreign}) writeFile(s / name, "half");
    for (const char* program : {"grubo", "grubolev"}) {
        writeFile(s / stale, "half");
        const auto r = s.run(program, program == std::string("grubo") ? e2e::pressAnyKeyAndQuit : "1 tap 1\n");
        ASSERT_EQ(r.exitCode, 0) << program << r.err;
        EXPECT_FALSE(fs::exists(s / stale)) << program;
        EXPECT_TRUE(fs::exists(s / live)) << program;
        EXPECT_TRUE(fs::exists(s / foreign)) << program;
    }
}

TEST(FileSafety, AFailingSaveInTheGameSaysWhyAndTheMenuGoesOn) {
    Scratch s("readonly-game");
    writeFile(s / "GRUBO.dat", setWithBonuses(9));
    RUN_AS_NOBODY(s, false);  // the directory stays root's: nobody cannot write in it
    // S, a name, Enter: refused; a key takes the reason away; then Esc and Enter quit.
    MenuScript k;
    k.tap(e2e::keyS).tap(e2e::keyBackspace, 5).type("mine").tap(e2e::keyEnter).wait(10).tap(e2e::keySpace).wait(10);
    k.tap(e2e::keyEsc).tap(e2e::keyEnter);
    const auto r = s.run("grubo", k.text());
    EXPECT_TRUE(contains(r.err, "Options not saved: MINE.dat: Permission denied")) << r.err;
    // The session went on to Quit, whose save fails as an I/O error with the old file intact.
    EXPECT_EQ(r.exitCode, 101) << r.err;
    EXPECT_TRUE(contains(r.err, "I/O error on grubo.opt")) << r.err;
    EXPECT_EQ(readFile(s / "GRUBO.dat"), setWithBonuses(9));
    EXPECT_FALSE(fs::exists(s / "MINE.dat"));
    EXPECT_FALSE(anyTemporaryFile(s.dir()));

    // A name that cannot take a set (a directory holds it) is refused the same way; the current
    // set stays as it was, so Quit saves under the old name and ends as usual.
    Scratch t("refused-name");
    fs::create_directory(t / "MINE.dat");
    const auto q = t.run("grubo", k.text());
    EXPECT_EQ(q.exitCode, 0) << q.err;
    EXPECT_TRUE(contains(q.err, "Options not saved: MINE.dat: it is not a regular file")) << q.err;
    EXPECT_TRUE(fs::is_directory(t / "MINE.dat"));
    EXPECT_EQ(readFile(t / "grubo.opt"), "GRUBO\r\n");
    EXPECT_EQ(readFile(t / "GRUBO.dat").size(), sizeof(OptionSet));
}

TEST(FileSafety, AFileThatCannotBeReadOrIsReadOnlyIsNeverReplaced) {
    struct Case {
        const char* file;
        mode_t mode;
        const char* atStart;  // said when it is read
        const char* atSave;   // said when it would have been written
    };
    for (const Case& c : {Case{"GRUBO.dat", 0000, "GRUBO.dat cannot be read (Permission denied)",
                               "GRUBO.dat not saved: it could not be read"},
                          Case{"GRUBO.dat", 0444, nullptr, "GRUBO.dat not saved: it is read-only"},
                          Case{"grubo.opt", 0000, "grubo.opt cannot be read", "grubo.opt not saved: it could not be read"}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.mode));
        Scratch s("unreadable");
        const std::string old = std::string(c.file) == "grubo.opt" ? "MINE\r\n" : setWithBonuses(33);
        writeFile(s / c.file, old);
        RUN_AS_NOBODY(s, true);
        ASSERT_EQ(chown((s / c.file).c_str(), 0, 0), 0);  // root's, so its mode holds for nobody
        ASSERT_EQ(chmod((s / c.file).c_str(), c.mode), 0);
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
        EXPECT_EQ(r.exitCode, 101) << r.err;  // the options of the run are not saved: no success
        if (c.atStart) { EXPECT_TRUE(contains(r.err, c.atStart)) << r.err; }
        EXPECT_TRUE(contains(r.err, c.atSave)) << r.err;
        EXPECT_EQ(readFile(s / c.file), old);
        EXPECT_FALSE(anyTemporaryFile(s.dir()));
    }
}

TEST(FileSafety, ASoundCardOverAnotherDeviceIsNoCardAndTheKeysStillWork) {
    for (const char* base : {"A052", "A060", "A020", "A0A0", "A3C0", "A3D0", "A000"}) {
        SCOPED_TRACE(base);
        Scratch s("blaster");
        const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"BLASTER", std::string(base) + " I5 D1 H5 T6"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.out, "Error initializing sound card")) << r.out;
        EXPECT_TRUE(contains(r.out, "Using no sound")) << r.out;
        EXPECT_EQ(readFile(s / "GRUBO.dat").size(), sizeof(OptionSet));  // Quit was reached by keys
    }
}

TEST(FileSafety, FilesThatNeverEndOrAreNotFilesDoNotHoldTheStart) {
    Scratch s("endless");
    ASSERT_EQ(mkfifo((s / "grubo.opt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", s / "names.dat");
    fs::create_directory(s / "GRUBO.dat");
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit);
    EXPECT_EQ(r.exitCode, 101) << r.err;  // Quit could not save the options
    for (const char* name : {"grubo.opt", "names.dat", "GRUBO.dat"})
        EXPECT_TRUE(contains(r.err, std::string(name) + " cannot be read (not a regular file)")) << r.err;
    EXPECT_TRUE(fs::is_fifo(s / "grubo.opt"));
    EXPECT_TRUE(fs::is_directory(s / "GRUBO.dat"));

    // One line of 16 MB: only the first 20 characters can become a name, read in one pass.
    Scratch t("long-line");
    writeFile(t / "names.dat", "Zelda" + std::string(16 << 20, 'x'));
    const auto r2 = t.run("grubo", e2e::pressAnyKeyAndQuit);
    EXPECT_EQ(r2.exitCode, 0) << r2.err;
}

TEST(FileSafety, AWrongSettingEndsWithCode64) {
    struct Case {
        const char* program;
        const char* name;
        const char* value;
    };
    for (const Case& c : {Case{"grubo", "GRUBO_XMS_KB", "-1"}, Case{"grubo", "GRUBO_XMS_KB", "70000"},
                          Case{"grubo", "GRUBO_DSP", "abc"}, Case{"grubo", "GRUBO_DSP", "255.255"},
                          Case{"grubo", "GRUBO_DSP", "4.5"}, Case{"grubo", "GRUBO_CONV_KB", "-5"},
                          Case{"grubo", "GRUBO_MAX_TICKS", "abc"}, Case{"grubo", "GRUBO_CLOCK", "25:00:00.00"},
                          Case{"grubo", "GRUBO_HEADLESS", "yes"}, Case{"grubolev", "GRUBO_MOUSE", "off"},
                          Case{"grubolev", "GRUBO_SCRIPT", "no-such-script.txt"}}) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        Scratch s("setting");
        const auto r = s.run(c.program, e2e::pressAnyKeyAndQuit, {}, {{c.name, c.value}});
        EXPECT_EQ(r.exitCode, 64) << r.err;
        EXPECT_TRUE(contains(r.err, std::string(c.name) + "=")) << r.err;
        EXPECT_TRUE(contains(r.err, std::string(c.value) + ": expected")) << r.err;
        EXPECT_FALSE(fs::exists(s / "GRUBO.dat"));
    }
    // Right values of the same settings start as before.
    Scratch s("setting-ok");
    const auto r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_DSP", "3.02"}, {"GRUBO_XMS_KB", "15360"}, {"GRUBO_CONV_KB", "560"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
