// The bash completion of both programs, as bash runs it when Tab is pressed: the switches, the
// long options, the arenas of the files directory after /L and its option sets after /O, found
// whatever their case.
#include <gtest/gtest.h>

#include "tests/e2e/run_program.h"

using e2e::Scratch;
using e2e::writeFile;

TEST(Completion, SwitchesOptionsArenasAndOptionSets) {
    Scratch s("completion", false);
    const std::filesystem::path files = s / "xdg" / "grubo", own = s / "own";
    std::filesystem::create_directories(files);
    std::filesystem::create_directories(own);
    for (const char* f : {"CAVE.lev", "dune.LEV", "GRUBO.dat", "FAST.DAT", "names.dat", "notes.txt"})
        writeFile(files / f, "");
    // A directory that holds a bank is the files directory itself.
    for (const char* f : {"grubo.chr", "HILL.lev"}) writeFile(own / f, "");
    const struct {
        const char* where;  // "files": started elsewhere (the files in XDG_DATA_HOME); "own": in own/
        const char* line;   // the words typed, the last one being completed
        const char* offered;
    } cases[] = {
        {"files", "grubo /L", "/LCAVE /Ldune"},
        {"files", "grubo /ld", "/ldune"},
        {"files", "grubo /Lc", "/LCAVE"},
        {"files", "grubo /O", "/OFAST /OGRUBO"},
        {"files", "grubo /og", "/oGRUBO"},
        {"files", "grubo --", "--help --version --replay --host --join --code --map --no-map --delay --fullscreen --window --scale"},
        {"files", "grubo --re", "--replay"},
        {"files", "grubo /R", "/R1 /R2"},
        {"files", "grubo --join ", ""},
        {"files", "grubolev ", "CAVE dune"},
        {"files", "grubolev C", "CAVE"},
        {"files", "grubolev --v", "--version"},
        {"own", "grubo /L", "/LHILL"},
        {"own", "grubolev ", "HILL"},
    };
    for (const auto& c : cases) {
        const std::string script = "source '" + std::string(GRUBO_SOURCE_DIR) +
                                   "/assets/desktop/grubo.bash-completion'\n"
                                   "read -ra COMP_WORDS <<< \"$LINE\"; [[ $LINE == *' ' ]] && COMP_WORDS+=('')\n"
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()\n"
                                   "complete -p ${COMP_WORDS[0]} | grep -q -- \"-F _${COMP_WORDS[0]} \" || exit 3\n"
                                   "_${COMP_WORDS[0]}; echo \"${COMPREPLY[*]}\"\n";
        writeFile(s / "complete.sh", script);
        const std::string dir = std::string(c.where) == "own" ? (s / "own").string() : s.dir().string();
        const auto r = s.shell("cd '" + dir + "' && LINE='" + c.line + "' XDG_DATA_HOME='" + (s / "xdg").string() +
                               "' bash '" + (s / "complete.sh").string() + "'");
        EXPECT_EQ(r.exitCode, 0) << c.line << ": " << r.err;
        EXPECT_EQ(r.out, std::string(c.offered) + "\n") << c.line;
    }
}
