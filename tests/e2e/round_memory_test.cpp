// Every writable table of the program is classified for the rollback of a round (round_memory.txt):
// a new one left out, one that is gone, or a part of the state that no file keeps fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

// Compares two lists of the program's writable tables: the one nm reads out of the built libraries
// and the one in round_memory.txt. Both are keyed by the same text, "WHERE | SYMBOL", so the first
// test can look up each list in the other. The second test takes the classification alone and
// searches the joined sources for the call that keeps each part of kind state.
struct Entry {
    std::string kind, part;
};

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// WHERE | SYMBOL of every writable table of the three libraries, as nm lists them: tables of a
// header (nm's "u") once, under "inline".
std::set<std::string> writableTables() {
    std::set<std::string> tables;
    for (const char* room : {"common", "game", "platform"}) {
        const std::string library = std::string(GRUBO_BINARY_DIR) + "/libgrubo_" + room + ".a";
        EXPECT_TRUE(fs::exists(library)) << library;
        FILE* nm = popen(("nm -C -S --defined-only '" + library + "'").c_str(), "r");
        if (!nm) continue;
        std::string object;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, nm)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            // A member's heading applies to the symbol lines after it. "options.cpp.o:" has 14
            // characters; dropping 7 leaves "options".
            if (line.size() > 3 && line.compare(line.size() - 3, 3, ".o:") == 0) {
                object = line.substr(0, line.size() - 7);  // without ".cpp.o:"
                continue;
            }
            std::istringstream words(line);
            std::string address, size, type;
            // A symbol listed without a size has one word fewer, so its name lands in type and
            // fails the test. Of the letters, b is zeroed data, d initialised data and u a unique
            // global.
            if (!(words >> address >> size >> type) || type.size() != 1 || std::string("bBdDu").find(type) == std::string::npos)
                continue;
            std::string symbol;
            // The rest of the line, since demangled names may contain spaces.
            std::getline(words, symbol);
            symbol = trim(symbol);
            // Guard variables are the compiler's own flags for static locals, not tables.
            if (symbol.rfind("guard variable", 0) == 0) continue;
            tables.insert((type == "u" ? std::string("inline") : room + std::string("/") + object + ".cpp") + " | " + symbol);
        }
        EXPECT_EQ(pclose(nm), 0) << "nm " << library;
    }
    return tables;
}

std::map<std::string, Entry> classification() {
    std::map<std::string, Entry> entries;
    std::ifstream file(fs::path(GRUBO_SOURCE_DIR) / "tests" / "e2e" / "round_memory.txt");
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        // "state | game/a.cpp | x | round" splits into kind, place, symbol and part.
        for (size_t at = 0;;) {
            const size_t bar = line.find(" | ", at);
            fields.push_back(trim(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at)));
            if (bar == std::string::npos) break;
            at = bar + 3;
        }
        EXPECT_GE(fields.size(), 3u) << line;
        if (fields.size() < 3) continue;
        // A repeated key keeps its last line. A missing fourth field becomes an empty part, which
        // only kind state forbids.
        entries[fields[1] + " | " + fields[2]] = {fields[0], fields.size() > 3 ? fields[3] : ""};
    }
    return entries;
}

// The text of every source file of the program.
std::string programSources() {
    std::string all;
    for (const char* room : {"common", "game", "platform"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(GRUBO_SOURCE_DIR) / room))
            if (e.path().extension() == ".cpp") all += e2e::readFile(e.path());
    return all;
}

}  // namespace

TEST(RoundMemory, EveryWritableTableIsClassified) {
    const std::set<std::string> tables = writableTables();
    const std::map<std::string, Entry> entries = classification();
    // Stops when nm listed next to nothing, as the loop below would then pass without checking
    // much.
    ASSERT_GT(tables.size(), 100u);
    for (const std::string& t : tables)
        EXPECT_TRUE(entries.count(t)) << "not classified in tests/e2e/round_memory.txt: " << t;
    for (const auto& [t, e] : entries) EXPECT_TRUE(tables.count(t)) << "no longer in the program: " << t;
}

TEST(RoundMemory, EveryPartOfTheStateIsKept) {
    const std::string sources = programSources();
    const std::set<std::string> kinds = {"state", "scratch", "constant", "outside"};
    for (const auto& [t, e] : classification()) {
        EXPECT_TRUE(kinds.count(e.kind)) << t << ": " << e.kind;
        if (e.kind != "state") continue;
        EXPECT_FALSE(e.part.empty()) << t << ": a part of the state needs the part's name";
        // The closing quote belongs to the search text, so a part "map" is not satisfied by
        // "mapping". The call must be spelled exactly like this, with no space after the
        // parenthesis.
        EXPECT_NE(sources.find("keepInRoundState(\"" + e.part + "\""), std::string::npos)
            << t << ": no file keeps the part \"" << e.part << "\"";
    }
}
