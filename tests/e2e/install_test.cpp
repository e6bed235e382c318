// The installed game as a user meets it: installed into a scratch root (as `make install
// DESTDIR=...` does, without building again), the build tree's banks out of sight, both programs
// started from an empty directory with the player's files in a scratch $XDG_DATA_HOME; then
// uninstalled again. And `make clean`, which must leave the player's files alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/startup/options.h"
#include "tests/e2e/editor_session.h"

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

namespace {

namespace fs = std::filesystem;

const std::string build = GRUBO_BINARY_DIR;

// The installed program run from `start` with the player's files in `xdg`. Where a mount
// namespace can be had, the build tree's data directory is covered by an empty one, so nothing
// of the build can be read by accident.
e2e::Result runInstalled(const Scratch& s, const fs::path& program, const fs::path& start, const fs::path& xdg,
                         const std::string& script) {
    writeFile(start / "input.txt", script);
    const std::string run = "cd '" + start.string() + "' && env -u BLASTER GRUBO_HEADLESS=1 GRUBO_SCRIPT=input.txt "
                            "GRUBO_MAX_TICKS=20000 XDG_DATA_HOME='" + xdg.string() + "' '" + program.string() + "'";
    fs::create_directories(s / "hide");
    writeFile(s / "run.sh", "mount --bind '" + (s / "hide").string() + "' '" + build + "/data' && " + run + "\n");
    const bool canHide = std::system("unshare -rm true 2>/dev/null") == 0;
    return s.shell(canHide ? "unshare -rm sh run.sh" : run);
}

std::string pngSize(const fs::path& p) {
    const std::string b = readFile(p);
    if (b.size() < 24) return "";
    auto be32 = [&](size_t o) {
        return uint32_t(uint8_t(b[o])) << 24 | uint32_t(uint8_t(b[o + 1])) << 16 | uint32_t(uint8_t(b[o + 2])) << 8 |
               uint8_t(b[o + 3]);
    };
    return std::to_string(be32(16)) + "x" + std::to_string(be32(20));
}

std::vector<fs::path> filesUnder(const fs::path& root) {
    std::vector<fs::path> found;
    if (fs::exists(root))
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (!e.is_directory()) found.push_back(e.path());
    return found;
}

}  // namespace

TEST(Install, InstalledProgramsFindTheirBanksKeepThePlayersFilesAndUninstallCompletely) {
    Scratch s("install", false);
    const fs::path dest = s / "dest", prefix = dest.string() + GRUBO_INSTALL_PREFIX;
    const fs::path start = s / "start", xdg = s / "xdg", files = xdg / "grubo";
    fs::create_directories(start);
    const auto installed =
        s.shell("DESTDIR='" + dest.string() + "' cmake --install '" + build + "' --component grubo");
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    for (const char* f : {"bin/grubo", "bin/grubolev", "share/grubo/grubo.chr", "share/grubo/GRUBO.SND",
                          "share/applications/grubo.desktop", "share/applications/grubolev.desktop"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    // The window's back end, which the programs load only when they open a window.
    const std::vector<fs::path> installedFiles = filesUnder(dest);
    EXPECT_EQ(std::count_if(installedFiles.begin(), installedFiles.end(),
                            [](const fs::path& p) { return p.filename() == "grubo-window.so"; }),
              1);
    EXPECT_EQ(pngSize(prefix / "share/icons/hicolor/64x64/apps/grubo.png"), "64x64");
    EXPECT_EQ(pngSize(prefix / "share/icons/hicolor/128x128/apps/grubo.png"), "128x128");
    EXPECT_NE(readFile(prefix / "share/applications/grubo.desktop").find("\nExec=grubo\n"), std::string::npos);

    // The installed editor saves an arena among the player's files.
    e2e::EditorScript k;
    k.alt(31).type("cave").tap(e2e::keyEnter).tap(e2e::keyEsc);
    const auto edited = runInstalled(s, prefix / "bin/grubolev", start, xdg, k.text());
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    const std::string banksLine = " (banks from " + (prefix / "share/grubo").string() + ")\n";
    EXPECT_NE(edited.err.find("grubolev: files in " + files.string() + banksLine), std::string::npos) << edited.err;
    EXPECT_EQ(edited.err.find("not found"), std::string::npos) << edited.err;
    ASSERT_EQ(fs::file_size(files / "CAVE.lev"), 176400u);

    // The installed game lists it in the arena chooser (Options, "Arena", the first arena of the
    // list) and Quit saves the options there too.
    const std::string play =
        "1 tap 57\n100 tap 168\n110 tap 28\n120 tap 168\n130 tap 168\n140 tap 168\n150 tap 168\n160 tap 168\n"
        "170 tap 168\n180 tap 168\n190 tap 28\n200 tap 168\n210 tap 28\n220 tap 1\n230 tap 1\n240 tap 28\n";
    const auto game = runInstalled(s, prefix / "bin/grubo", start, xdg, play);
    ASSERT_EQ(game.exitCode, 0) << game.err;
    EXPECT_NE(game.err.find("grubo: files in " + files.string() + banksLine), std::string::npos) << game.err;
    EXPECT_NE(game.out.find("Loading sounds...OK"), std::string::npos) << game.out;
    ASSERT_EQ(fs::file_size(files / "GRUBO.dat"), sizeof(OptionSet));
    OptionSet saved{};
    const std::string bytes = readFile(files / "GRUBO.dat");
    std::memcpy(&saved, bytes.data(), sizeof saved);
    EXPECT_EQ(saved.arenaName.str(), "CAVE");
    EXPECT_EQ(saved.randomArena, 0);
    EXPECT_EQ(readFile(files / "grubo.opt"), "GRUBO\r\n");
    // Nothing but the script was left where the programs started.
    EXPECT_EQ(filesUnder(start), std::vector<fs::path>{start / "input.txt"});

    const auto removed = s.shell("DESTDIR='" + dest.string() + "' '" + std::string(GRUBO_SOURCE_DIR) + "/scripts/uninstall' '" + build +
                                 "/install_manifest_grubo.txt'");
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(filesUnder(dest), std::vector<fs::path>{});
    EXPECT_FALSE(fs::exists(prefix / "share/grubo"));
}

TEST(Install, MakeCleanKeepsThePlayersFiles) {
    Scratch s("clean", false);
    const fs::path old = s / "oldbuild", files = s / "xdg" / "grubo";
    fs::create_directories(old / "data");
    fs::create_directories(files);
    for (const char* bank : {"grubo.chr", "GRUBO.SND"}) writeFile(old / "data" / bank, "bank");
    // The player's files: some already in the files directory, some still kept by an older build.
    writeFile(files / "GRUBO.dat", "mine");
    writeFile(files / "CAVE.lev", "cave");
    writeFile(old / "data" / "DUNE.lev", "dune");
    writeFile(old / "data" / "cave.LEV", "cave");
    writeFile(old / "data" / "grubo.dat", "older");
    const auto r = s.shell("make -s -C '" + std::string(GRUBO_SOURCE_DIR) + "' clean BUILD='" + old.string() +
                           "' XDG_DATA_HOME='" + (s / "xdg").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(readFile(files / "GRUBO.dat"), "mine");
    EXPECT_EQ(readFile(files / "CAVE.lev"), "cave");
    EXPECT_EQ(readFile(files / "DUNE.lev"), "dune");
    // The build's differing copy of a file the player already has is kept beside it.
    EXPECT_EQ(readFile(files / "from-build" / "grubo.dat"), "older");
    EXPECT_EQ(filesUnder(s / "xdg").size(), 4u);
}
