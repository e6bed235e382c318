// The usage text both programs show for --help, -h and /?, their --version, and the refusal of a
// `--` option they do not know. The original's own switches ("/R1", "+", a file name) are not
// touched: they keep their rules, unknown ones still ignored.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A `--` option: its name, the word of its argument ("" when it takes none) and its meaning.
struct ProgramOption {
    const char* name;
    const char* argument;
    const char* meaning;
};

struct ProgramUsage {
    const char* name;       // "grubo"
    const char* synopsis;   // what follows the name on the usage line
    const char* about;      // one line on what the program is
    const char* arguments;  // the program's own switches or arguments, a block of lines
    std::vector<ProgramOption> options;  // its `--` options beyond --help and --version
};

// The whole usage text: synopsis, arguments, options, the machine settings and where the files
// are.
std::string usageText(const ProgramUsage& usage);

// Called first by each program: --help, -h and /? print the usage and end with code 0;
// --version prints the version and ends with 0; a `--` option that is neither these nor one of
// usage.options ends with two lines on standard error (what was wrong, and to try --help) and
// code 64 (2 is the runtime's "file not
// found"). Returns when the program is to run. An option that takes an argument takes the
// parameter after it (or the text after '=').
void answerUsageOptions(int argc, char** argv, const ProgramUsage& usage);

}  // namespace platform
