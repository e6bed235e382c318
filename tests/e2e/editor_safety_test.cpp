// The editor as a careless or hostile user meets it: names that point elsewhere, a full disk, an
// arena that cannot be read, a script that ends without Esc.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/editor_session.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/safety_helpers.h"

namespace fs = std::filesystem;
using e2e::anyTemporaryFile;
using e2e::contains;
using e2e::EditorScript;
using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

TEST(EditorSafety, TheEditorTakesOnlyPlainNames) {
    Scratch s("editor-names");
    EditorScript k;
    k.alt(31).type("../evil").tap(e2e::keyEnter).tap(e2e::keyEsc);
    const auto r = s.run("grubolev", k.text(), {"/elsewhere/evil"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "\"/elsewhere/e\" is not a plain file name")) << r.err;
    // The dots and the slash were not taken by the prompt: the arena is EVIL.lev, here.
    EXPECT_EQ(readFile(s / "EVIL.lev").size(), 176400u);
    EXPECT_FALSE(fs::exists(s.dir().parent_path() / "EVIL.lev"));
    EXPECT_FALSE(fs::exists("/elsewhere"));
}

TEST(EditorSafety, AFullDiskInTheEditorKeepsTheArenaAndThePrompt) {
    Scratch s("full-disk");
    // A small file system holding the banks with too little room left for an arena.
    const std::string chr = readFile(s / "grubo.chr"), snd = readFile(s / "GRUBO.SND");
    if (mount("tmpfs", s.dir().c_str(), "tmpfs", 0, "size=420k") != 0) GTEST_SKIP() << "no tmpfs here";
    struct Unmount {
        fs::path dir;
        ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
    } unmount{s.dir()};
    writeFile(s / "grubo.chr", chr);
    writeFile(s / "GRUBO.SND", snd);
    EditorScript k;
    k.click(100, 100).alt(31).type("cave").tap(e2e::keyEnter).shot("refused.png");
    k.tap(e2e::keyEsc).shot("kept.png").tap(e2e::keyEsc);
    const auto r = s.run("grubolev", k.text());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Arena not saved: No space left on device")) << r.err;
    EXPECT_FALSE(fs::exists(s / "CAVE.lev"));
    EXPECT_FALSE(anyTemporaryFile(s.dir()));
    // The prompt's panel is still up, the reason under it; after Esc the edited arena is there.
    e2e::Picture refused, kept;
    ASSERT_TRUE(e2e::readPicture(s / "refused.png", refused));
    ASSERT_TRUE(e2e::readPicture(s / "kept.png", kept));
    EXPECT_EQ(refused.at(101, 76), 7);
    int reasonInk = 0;
    for (int x = 0; x < 320; ++x) reasonInk += refused.at(x, 110) == 50;
    EXPECT_GT(reasonInk, 20);
    EXPECT_NE(kept.at(101, 76), 7);
}

TEST(EditorSafety, AnUnreadableArenaIsNotReplacedByTheEditor) {
    Scratch s("unreadable-arena");
    writeFile(s / "CAVE.lev", std::string(176400, '\x11'));
    RUN_AS_NOBODY(s, true);
    ASSERT_EQ(chown((s / "CAVE.lev").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod((s / "CAVE.lev").c_str(), 0), 0);
    EditorScript k;
    k.alt(31).tap(e2e::keyEnter).tap(e2e::keyEsc).tap(e2e::keyEsc);
    const auto r = s.run("grubolev", k.text(), {"cave"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "CAVE.lev cannot be read (Permission denied)")) << r.err;
    EXPECT_TRUE(contains(r.err, "Arena not saved: it could not be read")) << r.err;
    EXPECT_EQ(readFile(s / "CAVE.lev"), std::string(176400, '\x11'));
}

TEST(EditorSafety, AnEditorScriptThatEndsWithoutEscEndsAtOnceWithCode124) {
    Scratch s("editor-used-up");
    const auto r = s.run("grubolev", "5 mouse 100 100 0\n", {}, {{"GRUBO_MAX_TICKS", "100000000"}});
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_TRUE(contains(r.err, "input script used up while the program waits for input")) << r.err;
    EXPECT_FALSE(contains(r.err, "GRUBO_MAX_TICKS")) << r.err;
}

TEST(EditorSafety, AReadOnlyDirectorySaysWhyAndKeepsThePromptOpen) {
    Scratch s("editor-readonly");
    RUN_AS_NOBODY(s, false);  // the directory stays root's: nobody cannot write in it
    EditorScript k;
    k.alt(31).type("cave").tap(e2e::keyEnter);
    for (int i = 0; i < 4; ++i) k.tap(e2e::keyBackspace);
    k.type("other").tap(e2e::keyEnter);
    k.tap(e2e::keyEsc).tap(e2e::keyEsc);
    const auto r = s.run("grubolev", k.text());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Both names were tried in the same prompt, each refused with its reason.
    EXPECT_TRUE(contains(r.err, "Arena not saved: Permission denied\nArena not saved: Permission denied")) << r.err;
    EXPECT_FALSE(fs::exists(s / "CAVE.lev"));
    EXPECT_FALSE(fs::exists(s / "OTHER.lev"));
}
