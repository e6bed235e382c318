// `grubo --replay FILE` reads a stranger's file: the recording may name any picture, any switch,
// any amount of data. A replay writes only the pictures it is asked for beside it, never goes
// online, compares the banks it plays with, stays within its limits and leaves no scratch
// directory behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/recording.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/safety_helpers.h"

namespace fs = std::filesystem;
using e2e::contains;
using e2e::readFile;
using e2e::Result;
using e2e::Scratch;
using e2e::writeFile;

namespace {

// A recording of a short run that quits by itself, made in a directory with the banks.
std::string recordQuit(const std::vector<std::string>& args = {}, const std::string& extraBank = "") {
    Scratch at("replay-safety-record");
    if (!extraBank.empty()) writeFile(at / "grubo.chr", readFile(at / "grubo.chr") + extraBank);
    const Result r = at.run("grubo", e2e::pressAnyKeyAndQuit, args, {{"GRUBO_RECORD", "rec.txt"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readFile(at / "rec.txt");
}

// The recording with lines put in after its first line (the head) or at its end (events).
std::string withHead(const std::string& recording, const std::string& lines) {
    const size_t first = recording.find('\n') + 1;
    return recording.substr(0, first) + lines + recording.substr(first);
}

// Where a replay is started: no banks, a player directory and a temporary directory of its own.
struct ReplayPlace {
    Scratch here{"replay-safety-play", false};
    Scratch home{"replay-safety-home", false};
    ReplayPlace() {
        fs::create_directory(here / "tmp");
        // Nothing that goes wrong may hold the test: a run still going after 20 s is stopped.
        here.runner = "timeout -k 5 20";
    }
    Result replay(const std::string& recording, const std::string& name = "rec.txt") {
        if (!recording.empty() || !fs::exists(here / name)) writeFile(here / name, recording);
        return here.run("grubo", "", {"--replay", name},
                        {{"XDG_DATA_HOME", home.dir().string()}, {"TMPDIR", (here / "tmp").string()}});
    }
    bool scratchLeft() const { return !fs::is_empty(here / "tmp"); }
};

}  // namespace

TEST(ReplaySafety, AShotWritesOnlyANewPictureBesideTheReplay) {
    const std::string recording = recordQuit();
    ASSERT_NE(recording.find(" end\n"), std::string::npos);
    // Names that would lead elsewhere or write another kind of file make the recording damaged.
    for (const char* name : {"../grubo-replay-safety-up.png", "/tmp/grubo-replay-safety-notes.txt", "notes.txt", ".hidden.png", "sub/x.png",
                             "png", ".png"}) {
        SCOPED_TRACE(name);
        ReplayPlace p;
        writeFile(p.here / "notes.txt", "mine");
        fs::remove(p.here.dir().parent_path() / "grubo-replay-safety-up.png");
        fs::remove("/tmp/grubo-replay-safety-notes.txt");
        const Result r = p.replay(recording + "5 shot " + name + "\n");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo: cannot replay rec.txt: line ")) << r.err;
        EXPECT_TRUE(contains(r.err, "a shot names only a picture (NAME.png)")) << r.err;
        EXPECT_FALSE(fs::exists(p.here.dir().parent_path() / "grubo-replay-safety-up.png"));
        EXPECT_FALSE(fs::exists("/tmp/grubo-replay-safety-notes.txt"));
        EXPECT_EQ(readFile(p.here / "notes.txt"), "mine");
        EXPECT_FALSE(p.scratchLeft());
    }

    // A plain picture name is written there, again by a later line of the same name; a file that
    // was there before (a file, a FIFO, a link to a file) is never replaced and the line is refused.
    ReplayPlace p;
    writeFile(p.here / "notes.txt", "mine");
    writeFile(p.here / "kept.png", "mine");
    ASSERT_EQ(mkfifo((p.here / "fifo.png").c_str(), 0644), 0);
    fs::create_symlink("notes.txt", p.here / "link.png");
    const Result r = p.replay(recording + "5 shot new.png\n5 shot kept.png\n6 shot fifo.png\n7 shot link.png\n"
                                          "50 shot NEW.PNG\n60 shot new.png\n");
    EXPECT_EQ(r.exitCode, 101) << r.err;  // pictures asked for were not written
    for (const char* kept : {"kept.png", "fifo.png", "link.png"})
        EXPECT_TRUE(contains(r.err, std::string("cannot write the picture ") + (p.here / kept).string() +
                                        ": a file of that name is there already"))
            << r.err;
    EXPECT_EQ(readFile(p.here / "kept.png"), "mine");
    EXPECT_EQ(readFile(p.here / "notes.txt"), "mine");
    EXPECT_TRUE(fs::is_fifo(p.here / "fifo.png"));
    EXPECT_EQ(readFile(p.here / "new.png").substr(1, 3), "PNG");
    EXPECT_EQ(readFile(p.here / "NEW.PNG").substr(1, 3), "PNG");
    EXPECT_FALSE(p.scratchLeft());
}

TEST(ReplaySafety, AReplayTakesOnlyTheGamesOwnSwitches) {
    const std::string recording = recordQuit({"/1Zed", "stray", "/Zzz"});
    // The recorder keeps only the switches the game took.
    EXPECT_TRUE(contains(recording, "\narg /1Zed\n")) << recording;
    EXPECT_FALSE(contains(recording, "arg stray")) << recording;
    EXPECT_FALSE(contains(recording, "arg /Zzz")) << recording;
    for (const char* args : {"arg --join\narg 127.0.0.1:14999\n", "arg --join=127.0.0.1:14999\n", "arg 127.0.0.1:14999\n",
                             "arg --host\n", "arg --host=0\n", "arg --code\narg otter\n", "arg --delay\narg 3\n",
                             "arg --replay\narg rec.txt\n", "arg /Zzz\n", "arg \n"}) {
        SCOPED_TRACE(args);
        ReplayPlace p;
        const Result r = p.replay(withHead(recording, args));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo: cannot replay rec.txt: refused: \"")) << r.err;
        EXPECT_TRUE(contains(r.err, "is not one of the game's switches")) << r.err;
        EXPECT_FALSE(contains(r.err, "Waiting for the other player")) << r.err;
        EXPECT_FALSE(contains(r.err, "Joining")) << r.err;
        EXPECT_FALSE(p.scratchLeft());
    }
    ReplayPlace p;
    EXPECT_EQ(p.replay(recording).exitCode, 0);
}

TEST(ReplaySafety, TheBanksComparedAreTheOnesTheReplayPlaysWith) {
    // Made with a changed graphics bank beside it: the replay would play the program's own one.
    const std::string changed = recordQuit({}, std::string(1, '\0'));
    ReplayPlace p;
    writeFile(p.here / "grubo.chr", readFile(fs::path(GRUBO_BINARY_DIR) / "data" / "grubo.chr") + '\0');
    Result r = p.replay(changed);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "it was recorded with another grubo.chr")) << r.err;
    EXPECT_FALSE(p.scratchLeft());

    // A recording of the program's own banks plays there, with those banks, to the same pictures.
    Scratch at("replay-safety-banks");
    const Result made = at.run("grubo", std::string(e2e::pressAnyKeyAndQuit) + "5 shot start.png\n", {}, {{"GRUBO_RECORD", "rec.txt"}});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    r = p.replay(readFile(at / "rec.txt") + "5 shot start.png\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(readFile(p.here / "start.png") == readFile(at / "start.png"));
    EXPECT_GT(readFile(at / "start.png").size(), 100u);
}

TEST(ReplaySafety, ScratchDirectoriesNeverStay) {
    const std::string recording = recordQuit();
    // What a replay killed outright left (its process gone) goes at the next start of the game,
    // whether that start replays or not; another running replay's directory and what is not a
    // replay's stay.
    for (const bool replaying : {false, true}) {
        ReplayPlace p;
        const fs::path tmp = p.here / "tmp";
        const std::string dead = "grubo-replay-" + std::to_string(e2e::endedProcess()) + "-a1b2c3";
        const std::string alive = "grubo-replay-" + std::to_string(getpid()) + "-d4e5f6";
        for (const std::string& d : {dead, alive, std::string("grubo-replay-x1y2z3"), std::string("other")}) {
            fs::create_directories(tmp / d / "sub");
            writeFile(tmp / d / "sub" / "GRUBO.dat", std::string(155, 'x'));
        }
        const Result r = replaying ? p.replay(recording)
                                   : p.here.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"XDG_DATA_HOME", p.home.dir().string()},
                                                                      {"TMPDIR", tmp.string()}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(fs::exists(tmp / dead));
        EXPECT_TRUE(fs::exists(tmp / alive / "sub" / "GRUBO.dat"));
        EXPECT_TRUE(fs::exists(tmp / "grubo-replay-x1y2z3" / "sub" / "GRUBO.dat"));
        EXPECT_TRUE(fs::exists(tmp / "other" / "sub" / "GRUBO.dat"));
    }
    // A relative TMPDIR is taken from the directory the replay was started in.
    ReplayPlace p;
    fs::create_directory(p.here / "rel");
    writeFile(p.here / "rec.txt", recording);
    const Result r = p.here.run("grubo", "", {"--replay", "rec.txt"},
                                {{"XDG_DATA_HOME", p.home.dir().string()}, {"TMPDIR", "rel"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "in " + (p.here / "rel").string() + "/grubo-replay-")) << r.err;
    EXPECT_TRUE(fs::is_empty(p.here / "rel"));
}

TEST(ReplaySafety, TheHeadIsReadWithinItsLimits) {
    const std::string recording = recordQuit();
    auto files = [](size_t count, size_t size) {
        platform::RecordingHead head;
        for (size_t i = 0; i < count; ++i) head.files.push_back({"A" + std::to_string(i) + ".lev", std::string(size, 'x')});
        const std::string text = platform::formatRecordingHead(head);
        return text.substr(text.find('\n') + 1);
    };
    const struct {
        std::string head, says;
    } refused[] = {
        {files(65, 1), "names a file past a recording's limits (64 files, 176400 bytes each, 8388608 in all)"},
        {files(1, 176401), "names a file past a recording's limits"},
        {files(48, 176400), "names a file past a recording's limits"},  // 8,467,200 bytes in all
        {"arg /1" + std::string(5000, 'x') + "\n", "is longer than a recording's lines"},
        {std::string(160001, '\n'), "its head has more lines than a recording's 160000"},
        {"file A.lev 3\ndata " + std::string(4000, 'A') + "\n", "the contents of A.lev are damaged"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.says);
        ReplayPlace p;
        const Result r = p.replay(withHead(recording, c.head));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo: cannot replay rec.txt: " )) << r.err;
        EXPECT_TRUE(contains(r.err, c.says)) << r.err;
        EXPECT_FALSE(p.scratchLeft());
    }
    // The most a head may carry, 64 files within 8 MiB, plays.
    ReplayPlace p;
    const Result r = p.replay(withHead(recording, files(47, 176400) + files(17, 1000)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(p.scratchLeft());
}

TEST(ReplaySafety, OnlyAWholeRecordingInARegularFileIsReplayed) {
    const std::string recording = recordQuit();
    const size_t endLine = recording.rfind('\n', recording.size() - 2) + 1;
    ASSERT_NE(recording.find(" end", endLine), std::string::npos);
    const struct {
        std::string name, says;
        void (*make)(const fs::path&, const std::string&);
    } cases[] = {
        {"rec.txt", "it has no end line", [](const fs::path& p, const std::string& r) { writeFile(p, r); }},
        {"empty.txt", "it has no end line", [](const fs::path& p, const std::string&) { writeFile(p, ""); }},
        {"dir.txt", "it is not a regular file", [](const fs::path& p, const std::string&) { fs::create_directory(p); }},
        {"fifo.txt", "it is not a regular file",
         [](const fs::path& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"zero.txt", "it is not a regular file",
         [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayPlace p;
        c.make(p.here / c.name, recording.substr(0, endLine));
        const Result r = p.replay("", c.name);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(contains(r.err, "grubo: cannot replay " + c.name + ": " + c.says)) << r.err;
        EXPECT_FALSE(p.scratchLeft());
    }
}
