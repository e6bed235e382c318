// The player's own files across runs: an option set named by /O that was never written, saves
// over files whose mode and owner the player chose, and a files directory that cannot be used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "game/startup/options.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/safety_helpers.h"

namespace fs = std::filesystem;
using e2e::contains;
using e2e::readFile;
using e2e::Result;
using e2e::Scratch;
using e2e::writeFile;

namespace {

std::string setWithBonuses(uint8_t bonuses) {
    OptionSet set = defaultOptions;
    set.maxBonuses = bonuses;
    return std::string(reinterpret_cast<const char*>(&set), sizeof set);
}

}  // namespace

TEST(PlayerFiles, ASetNamedBySlashOIsNeverLostToTheDefaults) {
    Scratch s("slash-o");
    writeFile(s / "GRUBO.dat", setWithBonuses(9));
    // Quit names QUIT in grubo.opt and keeps the live options in GRUBO.dat.
    Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, {"/OQUIT"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(readFile(s / "grubo.opt"), "QUIT\r\n");
    ASSERT_FALSE(fs::exists(s / "QUIT.dat"));
    // The next start finds no QUIT.dat: it says so and plays with GRUBO.dat, which its Quit keeps.
    for (int run = 0; run < 2; ++run) {
        r = s.run("grubo", e2e::pressAnyKeyAndQuit);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo.opt names the option set QUIT, which is not there: GRUBO.dat is loaded instead"))
            << r.err;
        EXPECT_EQ(readFile(s / "GRUBO.dat"), setWithBonuses(9));
    }
    // A set that is there is loaded as ever, without a word.
    writeFile(s / "QUIT.dat", setWithBonuses(2));
    r = s.run("grubo", e2e::pressAnyKeyAndQuit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "which is not there")) << r.err;
    EXPECT_EQ(readFile(s / "GRUBO.dat"), setWithBonuses(2));
}

TEST(PlayerFiles, ASaveKeepsTheModeAndOwnerOfTheFileItReplaces) {
    Scratch s("keep-mode");
    writeFile(s / "GRUBO.dat", setWithBonuses(9));
    writeFile(s / "grubo.opt", "GRUBO\r\n");
    const bool root = geteuid() == 0;
    for (const char* name : {"GRUBO.dat", "grubo.opt"}) {
        ASSERT_EQ(chmod((s / name).c_str(), 0600), 0);
        if (root) {
            ASSERT_EQ(chown((s / name).c_str(), e2e::nobody, e2e::nobody), 0);
        }
    }
    const Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, {"/b200"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"GRUBO.dat", "grubo.opt"}) {
        SCOPED_TRACE(name);
        struct stat st;
        ASSERT_EQ(stat((s / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (root) {
            EXPECT_EQ(st.st_uid, e2e::nobody);
            EXPECT_EQ(st.st_gid, e2e::nobody);
        }
    }
    EXPECT_NE(readFile(s / "GRUBO.dat"), setWithBonuses(9));  // it was saved: /b200 changed the set
}

TEST(PlayerFiles, AFilesDirectoryThatCannotBeUsedStopsTheProgramBeforeItWrites) {
    const struct {
        const char* what;
        void (*make)(const fs::path& xdg);
        const char* says;
        bool asNobody = false;
    } cases[] = {
        {"XDG_DATA_HOME a file", [](const fs::path& xdg) { writeFile(xdg, "x"); }, "Not a directory"},
        {"grubo a file", [](const fs::path& xdg) { fs::create_directories(xdg); writeFile(xdg / "grubo", "x"); },
         "it is not a directory"},
        {"grubo a dangling link",
         [](const fs::path& xdg) { fs::create_directories(xdg); fs::create_symlink("nowhere", xdg / "grubo"); },
         "it is a link that leads to no directory"},
        {"too long", [](const fs::path&) {}, "File name too long"},
        {"not writable",
         [](const fs::path& xdg) {
             fs::create_directories(xdg / "grubo");
             ASSERT_EQ(chmod((xdg / "grubo").c_str(), 0555), 0);
         },
         "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asNobody && geteuid() != 0) continue;  // root may write anywhere; only nobody is refused
        Scratch here("unusable-files", false), home("unusable-home", false);
        fs::path xdg = home / "xdg";
        if (std::string(c.what) == "too long") xdg = home / std::string(300, 'x');
        c.make(xdg);
        if (c.asNobody) e2e::asNobody(here, true);
        writeFile(here / "input.txt", e2e::pressAnyKeyAndQuit);
        const auto before = e2e::listing(here.dir());
        const Result r = here.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"XDG_DATA_HOME", xdg.string()}});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo: cannot use " + (xdg / "grubo").string() + " for the player's files: " +
                                        c.says))
            << r.err;
        EXPECT_EQ(e2e::listing(here.dir()), before);
        std::error_code tooLong;
        EXPECT_FALSE(fs::exists(xdg / "grubo" / "GRUBO.dat", tooLong));
        // The editor stops the same way.
        const Result e = here.run("grubolev", "1 tap 1\n", {}, {{"XDG_DATA_HOME", xdg.string()}});
        EXPECT_EQ(e.exitCode, 1) << e.err;
        EXPECT_TRUE(contains(e.err, "grubolev: cannot use ")) << e.err;
        EXPECT_EQ(e2e::listing(here.dir()), before);
    }
}
