// The installed game as a user meets it: installed into a scratch root with `make install
// DESTDIR=...` (which builds nothing when there is a build), the build tree's banks out of sight,
// both programs started from an empty directory with the player's files in a scratch
// $XDG_DATA_HOME; then `make uninstall`, which takes away only what the install put there. And
// `make clean`, which must leave the player's files alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// `make TARGET` of the source tree on this build, installing into DESTDIR `dest`.
e2e::Result make(const Scratch& s, const std::string& target, const fs::path& dest) {
    return s.shell("make -s -C '" + std::string(GRUBO_SOURCE_DIR) + "' " + target + " BUILD='" + build + "' PREFIX='" +
                   GRUBO_INSTALL_PREFIX + "' DESTDIR='" + dest.string() + "'");
}

void writeWithFolders(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    writeFile(p, content);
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
    const auto installed = make(s, "install", dest);
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
    for (const char* f : {"bin/grubo", "bin/grubolev", "share/grubo/grubo.chr", "share/grubo/GRUBO.SND",
                          "share/applications/grubo.desktop", "share/applications/grubolev.desktop",
                          "share/man/man6/grubo.6.gz", "share/man/man6/grubolev.6.gz",
                          "share/metainfo/org.grubo.grubo.metainfo.xml", "share/bash-completion/completions/grubo",
                          "share/bash-completion/completions/grubolev"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    // What uninstall reads is kept in the build and belongs to the build's owner; CMake's own
    // manifest is gone.
    EXPECT_FALSE(fs::exists(build + "/install_manifest.txt"));
    struct stat buildDir {};
    ASSERT_EQ(stat(build.c_str(), &buildDir), 0);
    for (const auto& e : fs::directory_iterator(build + "/installed")) {
        struct stat record {};
        ASSERT_EQ(stat(e.path().c_str(), &record), 0);
        EXPECT_EQ(record.st_uid, buildDir.st_uid) << e.path();
    }
    // The window's back end, which the programs load only when they open a window.
    const std::vector<fs::path> installedFiles = filesUnder(dest);
    EXPECT_EQ(std::count_if(installedFiles.begin(), installedFiles.end(),
                            [](const fs::path& p) { return p.filename() == "grubo-window.so"; }),
              1);
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_EQ(pngSize(prefix / "share/icons/hicolor" / size / "apps/grubo.png"), size);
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

    // Uninstall takes every file and every folder the install made: the scratch root too.
    const auto removed = make(s, "uninstall", dest);
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(filesUnder(dest), std::vector<fs::path>{});
    EXPECT_FALSE(fs::exists(dest));
}

// Uninstall removes a file only where this build installed it and only as it installed it; the
// folders it made only when they are empty.
TEST(Install, UninstallTakesOnlyWhatTheInstallPutThere) {
    Scratch s("uninstall", false);
    const std::string prefix = GRUBO_INSTALL_PREFIX;
    // A root with the user's own files under the names the install uses, where nothing was installed.
    const fs::path own = s / "own", installed = s / "installed";
    for (const char* f : {"/bin/grubo", "/share/applications/grubo.desktop", "/share/grubo/grubo.chr"})
        writeWithFolders(own.string() + prefix + f, "mine");
    const auto nothing = make(s, "uninstall", own);
    EXPECT_NE(nothing.exitCode, 0);
    EXPECT_NE(nothing.err.find("Nothing to uninstall: this build installed nothing into " + own.string()),
              std::string::npos)
        << nothing.err;
    EXPECT_EQ(filesUnder(own).size(), 3u);

    // Installed elsewhere, an uninstall of the first root still leaves it alone.
    ASSERT_EQ(make(s, "install", installed).exitCode, 0);
    EXPECT_NE(make(s, "uninstall", own).exitCode, 0);
    EXPECT_EQ(filesUnder(own).size(), 3u);
    for (const auto& f : filesUnder(own)) EXPECT_EQ(readFile(f), "mine") << f;

    // A file changed since the install, and a file of the user's in a folder the install made,
    // stay, with the folders that hold them; everything else goes.
    const fs::path root = installed.string() + prefix;
    writeFile(root / "share/grubo/grubo.chr", "edited");
    writeWithFolders(root / "lib/grubo/notes.txt", "mine");
    const auto removed = make(s, "uninstall", installed);
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.out.find("Kept (changed since the install): " + (root / "share/grubo/grubo.chr").string()),
              std::string::npos)
        << removed.out;
    std::vector<fs::path> left = filesUnder(installed);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{root / "lib/grubo/notes.txt", root / "share/grubo/grubo.chr"}));
    EXPECT_FALSE(fs::exists(root / "bin"));
    EXPECT_FALSE(fs::exists(root / "share/applications"));
    // The record went with the uninstall: a second one finds nothing to do.
    EXPECT_NE(make(s, "uninstall", installed).exitCode, 0);
    EXPECT_EQ(filesUnder(installed).size(), 2u);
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
