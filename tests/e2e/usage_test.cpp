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
        {"grubo --fast", 64, "", "grubo: unknown option --fast\n\nUsage: grubo"},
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
