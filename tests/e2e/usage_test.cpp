// What the programs say about themselves: the usage text, the version, the refusal of an
// unknown `--` option, and a clear end when no window can be opened.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/e2e/run_program.h"

using e2e::Scratch;

namespace {

// "grubo ARGS" as typed, with the program of the build tree.
std::string program(const std::string& command) { return std::string(GRUBO_BINARY_DIR) + "/" + command; }

}  // namespace

TEST(Usage, HelpVersionAndUnknownOptions) {
    Scratch s("usage", false);
    const struct {
        const char* command;
        int code;
        const char* out;  // expected in standard output
        const char* err;  // expected in standard error
    } cases[] = {
        {"grubo --help", 0, "Usage: grubo [SWITCH]... [OPTION]...\n", ""},
        {"grubo -h", 0, "  /LNAME                  play on the arena NAME.lev instead of a random one\n", ""},
        {"grubo /R1 '/?'", 0, "  GRUBO_HEADLESS=1        no window and no audio device", ""},
        {"grubolev --help", 0, "Usage: grubolev [ARENA] [OPTION]...\n", ""},
        {"grubo --version", 0, "grubo 1.3 (build ", ""},
        {"grubolev --version", 0, "grubolev 1.3 (build ", ""},
        {"grubo --fast", 64, "", "grubo: unknown option --fast\nTry 'grubo --help'.\n"},
        {"grubolev --", 64, "", "grubolev: unknown option --\n"},
    };
    for (const auto& c : cases) {
        const auto r = s.shell("env XDG_DATA_HOME='" + (s / "xdg").string() + "' " + program(c.command));
        EXPECT_EQ(r.exitCode, c.code) << c.command;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.command << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.command << ": " << r.err;
        if (c.code == 0) {
            EXPECT_EQ(r.err, "") << c.command;
        } else {
            EXPECT_EQ(r.out, "") << c.command;
        }
    }
    // An unknown `--` option is two lines, whatever else is given.
    const auto bogus = s.shell("env XDG_DATA_HOME='" + (s / "xdg").string() + "' " + program("grubo /R1 --bogus"));
    EXPECT_EQ(bogus.exitCode, 64);
    EXPECT_EQ(bogus.err, "grubo: unknown option --bogus\nTry 'grubo --help'.\n");
    EXPECT_EQ(bogus.out, "");
    // The usage says where the files are, and asking for it makes nothing.
    const auto help = s.shell("env XDG_DATA_HOME='" + (s / "xdg").string() + "' " + program("grubo --help"));
    EXPECT_NE(help.out.find("Files: files in " + (s / "xdg" / "grubo").string()), std::string::npos) << help.out;
    EXPECT_FALSE(std::filesystem::exists(s / "xdg"));
}

TEST(Usage, WithoutADisplayTheGameEndsAtOnceSayingSo) {
    Scratch s("nodisplay");
    for (const char* name : {"grubo", "grubolev"}) {
        const auto started = std::chrono::steady_clock::now();
        const auto r = s.shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u GRUBO_HEADLESS XDG_DATA_HOME='" +
                               (s / "xdg").string() + "' timeout 10 " + program(name) + " < /dev/null");
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.exitCode, 1) << name << ": " << r.err;
        EXPECT_NE(r.err.find("cannot open a window: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("GRUBO_HEADLESS=1 runs without one"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << "the sound library's own lines: " << r.err;
        EXPECT_LT(took, std::chrono::seconds(2)) << name;
    }
}

// --version names the build the online handshake compares: the commit the programs were built from.
TEST(Usage, VersionNamesTheCommitOfTheBuild) {
    Scratch s("usage-version", false);
    const std::string header = e2e::readFile(std::string(GRUBO_BINARY_DIR) + "/generated/build_id.h");
    const size_t open = header.find('"'), close = header.rfind('"');
    ASSERT_LT(open, close) << header;
    const std::string id = header.substr(open + 1, close - open - 1);
    EXPECT_NE(id, "unknown") << "the build's source is a git checkout";
    for (const char* name : {"grubo", "grubolev"}) {
        const auto r = s.shell(program(std::string(name) + " --version"));
        EXPECT_EQ(r.out, std::string(name) + " 1.3 (build " + id + ")\n");
    }
}

// The banks' last place is the data directory the build was configured to install into: a
// program copied where nothing lies beside it names that directory among those it looked in.
TEST(Usage, TheCompiledInDataDirectoryIsTheConfiguredOne) {
    Scratch s("usage-datadir", false);
    std::filesystem::create_directories(s / "bin");
    std::filesystem::copy_file(program("grubo"), s / "bin" / "grubo");
    const auto help = s.shell("env XDG_DATA_HOME='" + (s / "xdg").string() + "' '" + (s / "bin" / "grubo").string() +
                              "' --help");
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::string configured = std::string(GRUBO_INSTALL_PREFIX) + "/share/grubo";
    EXPECT_NE(help.out.find(configured + "."), std::string::npos) << help.out;
}

// Each program's usage names the settings it reads, and only those.
TEST(Usage, EachProgramListsTheSettingsThatApplyToIt) {
    Scratch s("usage-settings", false);
    const auto help = [&](const char* name) {
        return s.shell("env XDG_DATA_HOME='" + (s / "xdg").string() + "' " + program(std::string(name) + " --help")).out;
    };
    const std::string game = help("grubo"), editor = help("grubolev");
    const struct {
        const char* row;
        bool inGame, inEditor;
    } rows[] = {
        {"  GRUBO_SCRIPT=FILE       input script to play, headless or in the window to watch it\n", true, true},
        {"  GRUBO_SCALING=sharp|smooth|integer\n", true, true},
        {"  GRUBO_DISPLAY_HZ=N ", true, true},
        {"  GRUBO_FRAME_LOG=FILE ", true, true},
        {"  --fullscreen ", true, true},
        {"  --window ", true, true},
        {"  --scale N ", true, true},
        {"  GRUBO_MOUSE=none ", false, true},
        {"  GRUBO_RUMBLE=0 ", true, false},
        {"  GRUBO_FOCUS_PAUSE=0 ", true, false},
        {"  SDL_GAMECONTROLLERCONFIG=TEXT\n", true, false},
        {"  GRUBO_NET_DELAY_MS=N ", true, false},
        {"  GRUBO_DSP=none|X.YY ", true, false},
        {"  BLASTER=TEXT ", true, false},
        {"  --replay FILE ", true, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(game.find(r.row) != std::string::npos, r.inGame) << "grubo: " << r.row;
        EXPECT_EQ(editor.find(r.row) != std::string::npos, r.inEditor) << "grubolev: " << r.row;
    }
}

// The window's options: taken by both programs, ignored headless, a scale only a whole number.
TEST(Usage, TheWindowsOptionsAreTakenAndABadScaleIsRefused) {
    Scratch s("usage-window");
    const std::string quit = "1 tap 57\n60 tap 1\n70 tap 28\n";
    const struct {
        std::vector<std::string> args;
        int code;
        const char* err;  // expected in standard error ("" for none past the files' line)
    } cases[] = {
        {{"--fullscreen"}, 0, ""},
        {{"--window"}, 0, ""},
        {{"--scale", "3"}, 0, ""},
        {{"--scale=3", "/X"}, 0, ""},  // an unknown DOS switch beside it stays silent
        {{"--scale", "0"}, 64, "grubo: --scale 0: expected a whole number from 1 to 16\n"},
        {{"--scale", "x"}, 64, "grubo: --scale x: expected a whole number from 1 to 16\n"},
        {{"--scale", "17"}, 64, "grubo: --scale 17: expected a whole number from 1 to 16\n"},
        {{"--scale"}, 64, "grubo: --scale needs N\nTry 'grubo --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const auto r = s.run("grubo", quit, c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        const std::string afterFilesLine = r.err.substr(r.err.find('\n') + 1);
        EXPECT_EQ(r.err.rfind("grubo: files in ", 0) == 0 ? afterFilesLine : r.err, c.err);
    }
}
