// Input as quick as a player's hands: a click whose press and release fall in one tick.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/editor_session.h"

namespace {

using e2e::Picture;
using e2e::readPicture;
using e2e::Scratch;

// The editor's picture with the pointer over the window, after a click on the stone tool's
// icon given as the script's mouse lines at ticks 5 and on.
Picture afterClick(const std::string& name, const std::string& click) {
    Scratch s("quick-click-" + name);
    const std::string script = click + "20 mouse 300 100 0\n30 shot after.png\n31 tap 1\n";
    const auto r = s.run("grubolev", script, {"quick"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Picture p;
    EXPECT_TRUE(readPicture(s / "after.png", p));
    return p;
}

TEST(QuickInput, APressAndReleaseInOneTickSelectTheEditorsStoneTool) {
    const Picture none = afterClick("none", "");
    const Picture slow = afterClick("slow", "5 mouse 20 30 1\n6 mouse 20 30 0\n");
    const Picture quick = afterClick("quick", "5 mouse 20 30 1\n5 mouse 20 30 0\n");
    ASSERT_EQ(quick.pixels.size(), 64000u);
    // The pointer over the window shows the tool: a one-tick click chose the stone tool as a
    // slower click does, and not the hole tool the editor starts with.
    EXPECT_NE(none.pixels, slow.pixels);
    EXPECT_EQ(quick.pixels, slow.pixels);
}

}  // namespace
