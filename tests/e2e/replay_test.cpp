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
#include <tuple>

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

// The result of a session's run, in the form of expected.txt; extra settings join the session's.
std::string replayResult(const std::string& name, const std::map<std::string, std::string>& extra,
                         std::string& err) {
    const fs::path dir = replayRoot / name;
    std::string scratchName = "replay-" + name;
    for (const auto& [k, v] : extra) scratchName += "-" + v;
    e2e::Scratch scratch(scratchName);
    std::map<std::string, std::string> env = {{"GRUBO_WAV", "sound.wav"}};
    std::istringstream settings(e2e::readFile(dir / "settings.txt"));
    for (std::string line; std::getline(settings, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line[0] != '#') env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    for (const auto& [k, v] : extra) env[k] = v;
    for (const auto& e : fs::directory_iterator(dir))
        if (!sessionFiles.count(e.path().filename().string())) fs::copy_file(e.path(), scratch / e.path().filename().string());
    const auto r = scratch.run("grubo", e2e::readFile(dir / "input.txt"), words(e2e::readFile(dir / "command.txt")), env);
    err = r.err;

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
    return text;
}

std::string testName(std::string n) {
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

class Replay : public ::testing::TestWithParam<std::string> {};

// A session replayed with every tick of its rounds rolled back N ticks and run again
// (GRUBO_ROLLBACK_TEST=N) gives the plain run's result: every picture and the WAV the same.
class RolledBackReplay : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

}  // namespace

TEST_P(Replay, GivesTheRecordedResult) {
    const fs::path dir = replayRoot / GetParam();
    std::string err;
    const std::string text = replayResult(GetParam(), {}, err);
    if (getenv("GRUBO_RECORD_REPLAYS")) {
        e2e::writeFile(dir / "expected.txt", text);
        GTEST_SKIP() << "recorded " << dir;
    }
    ASSERT_TRUE(fs::exists(dir / "expected.txt")) << "no recorded result; run with GRUBO_RECORD_REPLAYS=1";
    EXPECT_EQ(text, e2e::readFile(dir / "expected.txt")) << "stderr: " << err;
}

TEST_P(RolledBackReplay, GivesThePlainResult) {
    const auto& [name, depth] = GetParam();
    const fs::path dir = replayRoot / name;
    if (!fs::exists(dir / "expected.txt")) GTEST_SKIP() << "no recorded result";
    std::string err;
    const std::string text = replayResult(name, {{"GRUBO_ROLLBACK_TEST", std::to_string(depth)}}, err);
    EXPECT_EQ(text, e2e::readFile(dir / "expected.txt")) << "stderr: " << err;
}

INSTANTIATE_TEST_SUITE_P(Sessions, RolledBackReplay,
                         ::testing::Combine(::testing::ValuesIn(replayNames()), ::testing::Values(1, 7, 15)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
                             return testName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RolledBackReplay);

INSTANTIATE_TEST_SUITE_P(Sessions, Replay, ::testing::ValuesIn(replayNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);
