// The files the machine settings name, as a careless or hostile user names them: a FIFO, a device,
// a full disk, a file that never ends; and settings holding numbers too long to read. Nothing may
// hang the program, no failure may end as a success, and a number is read whole or refused.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/run_program.h"
#include "tests/e2e/safety_helpers.h"
#include "tests/e2e/xvfb.h"

namespace fs = std::filesystem;
using e2e::contains;
using e2e::readFile;
using e2e::Result;
using e2e::Scratch;
using e2e::writeFile;

namespace {

// A run that hangs is killed after 20 s; its code is then 137.
constexpr int killed = 137;
const char* const hangGuard = "timeout -s KILL 20";

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(OutputSafety, NoFileNamedInTheSettingsCanHoldTheProgram) {
    e2e::Xvfb x;
    const struct {
        const char* setting;  // named a FIFO (or the script's shot)
        int code;
        const char* says;
        bool window = false;
    } cases[] = {
        {"GRUBO_RECORD", 101, "cannot write the recording "},
        {"GRUBO_WAV", 101, "cannot write the WAV file "},
        {"GRUBO_SPEAKER", 101, "cannot write the WAV file "},
        {"GRUBO_SCRIPT", 64, "expected an input script that can be read (not a regular file)"},
        {"shot", 101, "cannot write the picture "},
        {"GRUBO_FRAME_LOG", 101, "cannot write the frame log ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.window && x.display().empty()) {
            ADD_FAILURE() << "no virtual display (Xvfb from the xvfb package)";
            continue;
        }
        Scratch s("fifo-output");
        s.runner = hangGuard;
        ASSERT_EQ(mkfifo((s / "fifo").c_str(), 0644), 0);
        std::map<std::string, std::string> env;
        if (c.window) env = {{"GRUBO_HEADLESS", "0"}, {"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
        const bool shot = std::string(c.setting) == "shot", script = std::string(c.setting) == "GRUBO_SCRIPT";
        if (!shot) env[c.setting] = "fifo";
        const Result r = s.run("grubo", std::string(e2e::pressAnyKeyAndQuit) + (shot ? "5 shot fifo\n" : ""), {}, env);
        EXPECT_NE(r.exitCode, killed) << "held by the FIFO";
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_EQ(count(r.err, c.says), 1u) << r.err;
        EXPECT_TRUE(fs::is_fifo(s / "fifo"));
        if (script) continue;
        EXPECT_TRUE(contains(r.err, "fifo: not a regular file")) << r.err;
        EXPECT_EQ(readFile(s / "GRUBO.dat").size(), 155u);  // the run went on to its Quit
    }
}

TEST(OutputSafety, SigtermEndsTheProgramEvenWhileItReadsItsScript) {
    // A script of a terabyte of nothing (a sparse file, or /dev/zero through a link) takes
    // minutes to read, or for ever; SIGTERM after a second ends it at once through the exit chain.
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "/dev/zero" : "sparse file");
        Scratch s("sigterm-start");
        if (device) {
            fs::create_symlink("/dev/zero", s / "endless.txt");
        } else {
            writeFile(s / "endless.txt", "");
            ASSERT_EQ(truncate((s / "endless.txt").c_str(), off_t(1) << 40), 0);
        }
        const Result r = s.shell("timeout --preserve-status -k 10 1 env GRUBO_HEADLESS=1 GRUBO_SCRIPT=endless.txt '" +
                                 (fs::path(GRUBO_BINARY_DIR) / "grubo").string() + "'");
        EXPECT_NE(r.exitCode, killed) << "SIGTERM did not end it";
        if (device) {
            EXPECT_EQ(r.exitCode, 64) << r.err;  // not a file: refused at once
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err;
        }
    }
}

TEST(OutputSafety, AFailedWriteOfAnOutputIsSaidOnceAndIsNoSuccess) {
    Scratch s("full-output");
    // A small file system filled up: every write there fails for want of room.
    fs::create_directory(s / "full");
    if (mount("tmpfs", (s / "full").c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs here";
    struct Unmount {
        fs::path dir;
        ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
    } unmount{s / "full"};
    {
        FILE* f = fopen((s / "full" / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        fclose(f);
    }
    const struct {
        const char* setting;
        const char* file;
        const char* says;
    } cases[] = {
        {"GRUBO_RECORD", "full/rec.txt", "cannot write the recording "},
        {"GRUBO_WAV", "full/card.wav", "cannot write the WAV file "},
        {"GRUBO_SPEAKER", "full/speaker.wav", "cannot write the WAV file "},
        {"GRUBO_RECORD", "/dev/full", "cannot write the recording /dev/full: not a regular file"},
        {"GRUBO_WAV", "/dev/full", "cannot write the WAV file /dev/full: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "=" + c.file);
        const Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{c.setting, c.file}});
        EXPECT_EQ(r.exitCode, 101) << r.err;
        EXPECT_EQ(count(r.err, c.says), 1u) << r.err;
        if (c.file[0] != '/') {
            EXPECT_TRUE(contains(r.err, "No space left on device")) << r.err;
        }
        EXPECT_EQ(readFile(s / "GRUBO.dat").size(), 155u);  // the run went on to its Quit
    }
    // The same outputs with room written: a run that ends well is code 0.
    const Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_RECORD", "rec.txt"}, {"GRUBO_WAV", "card.wav"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(fs::file_size(s / "card.wav"), 1000u);
    EXPECT_TRUE(contains(readFile(s / "rec.txt"), " end\n"));
}

TEST(OutputSafety, NumbersAreReadWholeOrRefused) {
    const std::string nines(23, '9');
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{{"GRUBO_MAX_TICKS", nines}}, {}, "GRUBO_MAX_TICKS=99999999999999999999999: expected a whole number from 0 to 18446744073709551615"},
        {{{"GRUBO_HEADLESS", nines}}, {}, "expected a whole number from 0 to 1"},
        {{{"GRUBO_VOLUME", "1" + nines}}, {}, "expected a whole number from 0 to 100"},
        {{{"GRUBO_CONV_KB", "5" + std::string(24, '0')}}, {}, "expected a whole number from 0 to 640"},
        {{{"GRUBO_XMS_KB", "-1"}}, {}, "expected none or a whole number from 0 to 65535"},
        {{{"GRUBO_CLOCK", "-00:00:00.00"}}, {}, "GRUBO_CLOCK=-00:00:00.00: expected HH:MM:SS.CC"},
        {{{"GRUBO_CLOCK", "+01:00:00.00"}}, {}, "expected HH:MM:SS.CC"},
        {{{"GRUBO_CLOCK", " 01:00:00.00"}}, {}, "expected HH:MM:SS.CC"},
        {{}, {"--host", "99999"}, "--host 99999: the port is not a number 0..65535"},
        {{}, {"--host", "-1"}, "--host -1: the port is not a number 0..65535"},
        {{}, {"--host", "abc"}, "--host abc: the port is not a number 0..65535"},
        {{}, {"--host=abc"}, "--host abc: the port is not a number 0..65535"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.says);
        Scratch s("numbers");
        s.runner = hangGuard;
        const Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, c.args, c.env);
        EXPECT_EQ(r.exitCode, 64) << r.err;
        EXPECT_TRUE(contains(r.err, c.says)) << r.err;
        EXPECT_FALSE(fs::exists(s / "GRUBO.dat"));
    }
    // Leading zeros change nothing: the volume of 50 written so is the volume of 50.
    Scratch s("numbers-zeros");
    std::string wav[2];
    for (int i = 0; i < 2; ++i) {
        const std::string volume = i == 0 ? "50" : std::string(21, '0') + "50";
        const Result r = s.run("grubo", e2e::pressAnyKeyAndQuit, {}, {{"GRUBO_VOLUME", volume}, {"GRUBO_SPEAKER", "speaker.wav"},
                                                     {"GRUBO_CONV_KB", std::string(30, '0') + "560"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        wav[i] = readFile(s / "speaker.wav");
    }
    EXPECT_GT(wav[0].size(), 1000u);
    EXPECT_NE(wav[0].find_first_not_of('\0', 44), std::string::npos) << "silent";
    EXPECT_TRUE(wav[0] == wav[1]);
}
