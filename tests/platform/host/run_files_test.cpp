#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/run_files.h"
#include "tests/scratch_directory.h"

namespace fs = std::filesystem;
using platform::RunFile;

namespace {

void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Base64, KnownTextsBothWays) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x80", 3), "AP+A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::base64Encode(c.bytes), c.text);
        std::string back;
        EXPECT_TRUE(platform::base64Decode(c.text, back)) << c.text;
        EXPECT_EQ(back, c.bytes) << c.text;
    }
}

TEST(Base64, RefusesWhatIsNotBase64) {
    std::string out;
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v\n", "Zm 9", "Zm9*", "=Zm9"})
        EXPECT_FALSE(platform::base64Decode(bad, out)) << bad;
}

TEST(RunFiles, CollectsTheOptionSetsNamesAndArenasOnly) {
    ScratchDirectory scratch("run-files-collect");
    writeFile("grubo.opt", "FIGHT\r\n");
    writeFile("FIGHT.DAT", std::string("\0\1\2", 3));
    writeFile("names.dat", "Ann\r\n");
    writeFile("cave.lev", "rows");
    writeFile("grubo.chr", "bank");
    writeFile("notes.txt", "no");
    const std::vector<RunFile> files = platform::collectRunFiles();
    std::vector<std::string> names;
    for (const RunFile& f : files) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"grubo.opt", "FIGHT.DAT", "names.dat", "cave.lev"}));
    EXPECT_EQ(files[1].contents, std::string("\0\1\2", 3));
}

TEST(RunFiles, WrittenIntoADirectoryWholeAndNoneOutsideIt) {
    ScratchDirectory scratch("run-files-write");
    fs::create_directory("into");
    const std::vector<RunFile> files = {{"grubo.opt", "SET\r\n"}, {"big.lev", std::string(176400, '\x13')},
                                        {"../escape.dat", "x"}, {"sub/a.dat", "x"}, {".hidden", "x"},
                                        {"", "x"}};
    EXPECT_FALSE(platform::writeRunFiles("into", files));
    EXPECT_EQ(readFile("into/grubo.opt"), "SET\r\n");
    EXPECT_EQ(fs::file_size("into/big.lev"), 176400u);
    EXPECT_FALSE(fs::exists("escape.dat"));
    EXPECT_FALSE(fs::exists("into/.hidden"));
    size_t count = 0;
    for (const auto& e : fs::directory_iterator("into")) count += e.is_regular_file();
    EXPECT_EQ(count, 2u);
}

TEST(RunFiles, BankHashesTellBanksApart) {
    ScratchDirectory scratch("run-files-banks");
    EXPECT_EQ(platform::bankHashes(), platform::BankHashes{});
    writeFile("grubo.chr", "pictures");
    writeFile("GRUBO.SND", "sounds");
    const platform::BankHashes first = platform::bankHashes();
    EXPECT_EQ(first.graphics.size(), 16u);
    EXPECT_NE(first.graphics, first.sound);
    writeFile("GRUBO.SND", "sounds!");
    const platform::BankHashes second = platform::bankHashes();
    EXPECT_EQ(second.graphics, first.graphics);
    EXPECT_NE(second.sound, first.sound);
}
