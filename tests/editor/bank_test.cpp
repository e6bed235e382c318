// The editor's 16 x 16 bank: read from the graphics bank file, turned into rows, and its texture
// sprites painted in the editor's own colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace {

namespace fs = std::filesystem;

// Writes a bank file whose few set bytes tell file order from memory order, then loads it and
// looks at the sprites.
TEST_F(EditorFixture, TheBankIsReadByColumnsAndItsTexturesAreTheEditorsOwn) {
    std::string file(sprites16FileOffset + sprites16Bytes, char(0));
    file[0] = char(99);                         // before the bank: never read
    // The file runs down each column first, so byte 1 is row 1 of column 0. In memory rows come
    // first, which puts that pixel at index 1 * 16 + 0 = 16.
    file[sprites16FileOffset + 1] = char(5);    // sprite 0, column 0, row 1
    file[sprites16FileOffset + 16] = char(6);   // sprite 0, column 1, row 0
    // Colour 200 lies outside the 14..17 expected of sprite 87 below, so the painted texture must
    // win over the file's own pixels.
    for (int i = 0; i < 256; ++i) file[sprites16FileOffset + 87 * 256 + i] = char(200);
    const fs::path path = fs::temp_directory_path() / ("editor_bank_" + std::to_string(getpid()) + ".chr");
    std::ofstream(path, std::ios::binary) << file;
    editor::loadEditorSprites(path.string().c_str());
    fs::remove(path);

    EXPECT_EQ(sprite16(0)[1 * 16 + 0], 5);
    EXPECT_EQ(sprite16(0)[0 * 16 + 1], 6);
    EXPECT_EQ(sprite16(0)[0], 0);
    struct Range {
        int sprite, low, high;
    };
    for (const Range& r : {Range{73, 160, 163}, Range{74, 160, 163}, Range{87, 14, 17}, Range{88, 14, 17},
                           Range{82, 94, 97}, Range{83, 94, 97}}) {
        // Seeing both ends of the range rules out a texture of one flat colour.
        bool lowSeen = false, highSeen = false;
        for (int p = 0; p < 256; ++p) {
            const int c = sprite16(r.sprite)[p];
            ASSERT_GE(c, r.low) << r.sprite;
            ASSERT_LE(c, r.high) << r.sprite;
            lowSeen |= c == r.low;
            highSeen |= c == r.high;
        }
        EXPECT_TRUE(lowSeen && highSeen) << r.sprite;
    }
}

TEST_F(EditorFixture, AMissingBankFileLeavesTheSpritesBlankButTheTexturesPainted) {
    editor::loadEditorSprites("/nonexistent/grubo.chr");
    // The fixture filled sprite 3 with 19, so 0 shows that a failed load does not keep the earlier
    // picture.
    EXPECT_EQ(sprite16(3)[0], 0);
    EXPECT_GE(sprite16(87)[0], 14);
}

}  // namespace
