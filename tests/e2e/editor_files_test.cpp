// The editor's start-up and its files as a user meets them: the failure messages, the load list,
// compact arena files and a save that cannot create its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/level_file.h"
#include "tests/e2e/editor_session.h"

namespace {

using e2e::EditorScript;
using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;

// Saves the arena as OUT from the save prompt, whose name starts as the current one, then quits.
EditorScript& saveAsOutAndQuit(EditorScript& k, int currentNameLength) {
    k.alt(31);
    for (int i = 0; i < currentNameLength; ++i) k.tap(e2e::keyBackspace);
    return k.type("out").tap(e2e::keyEnter).tap(e2e::keyEsc);
}

std::string compactFile(uint32_t seed, uint16_t holeCount, uint16_t stoneCount, const std::string& lists) {
    std::string s(editor::compactSignature, sizeof editor::compactSignature);
    for (int i = 0; i < 4; ++i) s += char((seed >> (8 * i)) & 0xFF);
    s += char(holeCount & 0xFF);
    s += char(holeCount >> 8);
    s += char(stoneCount & 0xFF);
    s += char(stoneCount >> 8);
    return s + lists;
}

// Two hole points and two stones, as the file keeps them.
const std::string someLists = std::string("\x64\x00\x64\x00" "\x70\x00\x68\x00", 8) +
                              std::string("\xC8\x00\x50\x00\x02" "\x2C\x01\x96\x00\x06", 10);

TEST(EditorStart, WithoutAMouseOrTheMemoryForTheArenaItSaysSoAndEnds) {
    struct Case {
        const char* variable;
        const char* value;
        const char* output;
    };
    for (const Case& c : {Case{"GRUBO_MOUSE", "none", "Initializing...\nERROR: Mouse driver not installed!\n"},
                          Case{"GRUBO_CONV_KB", "150", "Initializing...\nERROR: Not enough memory!\n"}}) {
        Scratch s("editor-start");
        const auto r = s.run("grubolev", "", {}, {{c.variable, c.value}});
        EXPECT_EQ(r.exitCode, 0) << c.variable;
        EXPECT_EQ(r.out, c.output) << c.variable;
    }
}

std::string listedName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%02d.lev", i);
    return name;
}

TEST(EditorLoadList, TheSelectionStartsAtTheCurrentArenaAndMovesWithinTheList) {
    struct Case {
        const char* start;
        std::vector<int> keys;  // arrows, then Enter or Esc
        int loaded;             // the arena in memory afterwards
    };
    const Case cases[] = {
        {"L10", {e2e::keyDown, e2e::keyDown, e2e::keyDown, e2e::keyEnter}, 11},
        {"L01", {e2e::keyUp, e2e::keyUp, e2e::keyUp, e2e::keyEnter}, 0},
        {"L09", {e2e::keyDown, e2e::keyEnter}, 10},
        {"l03", {e2e::keyEnter}, 3},
        {"L05", {e2e::keyDown, e2e::keyEsc}, 5},
    };
    for (const Case& c : cases) {
        Scratch s("editor-list");
        for (int i = 0; i < 12; ++i)
            writeFile(s / listedName(i), std::string(176400, char(20 + i)));
        EditorScript k;
        k.alt(38);
        for (int key : c.keys) k.tap(key);
        saveAsOutAndQuit(k, 3);
        const auto r = s.run("grubolev", k.text(), {c.start});
        ASSERT_EQ(r.exitCode, 0) << c.start << r.err;
        EXPECT_EQ(readFile(s / "OUT.lev"), std::string(176400, char(20 + c.loaded))) << c.start;
    }
}

TEST(EditorCompactFile, IsRebuiltTheSameEveryTimeAndABrokenOneGivesAFreshArena) {
    Scratch s("editor-compact");
    writeFile(s / "K.lev", compactFile(0xC0FFEE, 2, 2, someLists));
    writeFile(s / "BARE.lev", compactFile(0xC0FFEE, 0, 0, ""));
    auto edit = [&](const std::string& start, const std::string& clock) {
        EditorScript k;
        saveAsOutAndQuit(k, int(start.size()));
        const auto r = s.run("grubolev", k.text(), {start}, {{"GRUBO_CLOCK", clock}});
        EXPECT_EQ(r.exitCode, 0) << start << r.err;
        return readFile(s / "OUT.lev");
    };

    const std::string first = edit("k", "01:02:03.04");
    ASSERT_EQ(first.size(), 176400u);
    EXPECT_EQ(edit("k", "13:14:15.16"), first);
    // The holes and stones lie on the background the seed gives.
    const std::string bare = edit("bare", "01:02:03.04");
    EXPECT_NE(bare, first);
    EXPECT_EQ(bare.substr(0, 40 * 504), first.substr(0, 40 * 504));

    // A compact file the lists cannot hold, or one that ends early, is refused without harm: the
    // editor starts as it would without the file.
    const std::string fresh = edit("none", "05:06:07.08");
    writeFile(s / "MANY.lev", compactFile(0xC0FFEE, 6001, 0, std::string(6001 * 4, '\0')));
    writeFile(s / "SHORT.lev", compactFile(0xC0FFEE, 2, 2, someLists.substr(0, 12)));
    for (const char* broken : {"many", "short"}) EXPECT_EQ(edit(broken, "05:06:07.08"), fresh) << broken;
}

TEST(EditorSavePrompt, StaysOpenWhenTheFileCannotBeCreated) {
    Scratch s("editor-save");
    std::filesystem::create_directory(s / "TAKEN.lev");
    EditorScript k;
    k.alt(31).tap(e2e::keyBackspace).type("taken").tap(e2e::keyEnter).shot("refused.png");
    // Still typing into the prompt: the name is corrected and saved.
    for (int i = 0; i < 5; ++i) k.tap(e2e::keyBackspace);
    k.type("safe").tap(e2e::keyEnter).shot("saved.png").tap(e2e::keyEsc);
    const auto r = s.run("grubolev", k.text(), {"x"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Arena not saved: it is not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(s / "TAKEN.lev"));
    EXPECT_EQ(readFile(s / "SAFE.lev").size(), 176400u);

    // The panel is on the screen after the refused save and gone after the saved one.
    e2e::Picture refused, saved;
    ASSERT_TRUE(e2e::readPicture(s / "refused.png", refused));
    ASSERT_TRUE(e2e::readPicture(s / "saved.png", saved));
    EXPECT_EQ(refused.at(101, 76), 7);
    EXPECT_EQ(refused.at(218, 103), 7);
    EXPECT_NE(saved.at(101, 76), 7);
}

}  // namespace
