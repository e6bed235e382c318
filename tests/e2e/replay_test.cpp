// Recorded sessions replayed as regression tests. Each folder of tests/replays/ holds a session:
//   input.txt     the input script (as GRUBO_RECORD writes it, with shot lines added)
//   command.txt   the command line, one line (may be empty)
//   settings.txt  KEY=VALUE lines of machine settings (GRUBO_CLOCK and the like)
//   any other file (an option set, grubo.opt, names.dat, an arena) is put beside the program;
//   expected.txt  the result: exit code, console output, and every file the run left (pictures,
//                 option sets, the WAV of GRUBO_WAV), each as a 64-bit FNV-1a hash.
// A deliberate change of behaviour is re-recorded with GRUBO_RECORD_REPLAYS=1, which writes
// expected.txt anew instead of comparing; the commit says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/host/run_files.h"
#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path replayRoot = fs::path(GRUBO_SOURCE_DIR) / "tests" / "replays";
const std::set<std::string> sessionFiles = {"input.txt", "command.txt", "settings.txt", "expected.txt", "README.md"};

std::vector<std::string> replayNames() {
    std::vector<std::string> names;
    if (fs::exists(replayRoot))
        for (const auto& e : fs::directory_iterator(replayRoot))
            if (e.is_directory() && fs::exists(e.path() / "input.txt")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

class Replay : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Replay, GivesTheRecordedResult) {
    const fs::path dir = replayRoot / GetParam();
    e2e::Scratch scratch("replay-" + GetParam());
    std::map<std::string, std::string> env = {{"GRUBO_WAV", "sound.wav"}};
    std::istringstream settings(e2e::readFile(dir / "settings.txt"));
    for (std::string line; std::getline(settings, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line[0] != '#') env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    for (const auto& e : fs::directory_iterator(dir))
        if (!sessionFiles.count(e.path().filename().string())) fs::copy_file(e.path(), scratch / e.path().filename().string());
    const auto r = scratch.run("grubo", e2e::readFile(dir / "input.txt"), words(e2e::readFile(dir / "command.txt")), env);

    std::map<std::string, std::string> got;
    got["exit"] = std::to_string(r.exitCode);
    got["stdout"] = platform::hashBytes(r.out);
    for (const auto& e : fs::directory_iterator(scratch.dir())) {
        const std::string name = e.path().filename().string();
        if (name == "input.txt" || name == "grubo.chr" || name == "GRUBO.SND") continue;
        got["file " + name] = platform::hashBytes(e2e::readFile(e.path()));
    }
    std::string text;
    for (const auto& [k, v] : got) text += k + " " + v + "\n";

    if (getenv("GRUBO_RECORD_REPLAYS")) {
        e2e::writeFile(dir / "expected.txt", text);
        GTEST_SKIP() << "recorded " << dir;
    }
    ASSERT_TRUE(fs::exists(dir / "expected.txt")) << "no recorded result; run with GRUBO_RECORD_REPLAYS=1";
    EXPECT_EQ(text, e2e::readFile(dir / "expected.txt")) << "stderr: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Sessions, Replay, ::testing::ValuesIn(replayNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);
