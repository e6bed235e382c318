// What the tests of hostile and careless use share: looking for a message, for temporary files
// left behind, and running a program as a user other than root.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/e2e/run_program.h"

namespace e2e {

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The files a directory holds, hidden ones included.
inline std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool anyTemporaryFile(const fs::path& dir) {
    for (const std::string& name : listing(dir))
        if (name.rfind(".grubo-save-", 0) == 0) return true;
    return false;
}

// Runs the programs as the user nobody, since root may read and write whatever the modes say.
// The directory is nobody's when it should be writable.
constexpr uid_t nobody = 65534;
// Only root can become nobody and give files to others, so for anyone else (a player running
// `make test`) such a test is skipped, saying why.
#define RUN_AS_NOBODY(s, ownsDirectory)                                              \
    if (geteuid() != 0) {                                                            \
        GTEST_SKIP() << "needs root, to run the programs as nobody and own files"; \
    }                                                                                \
    e2e::asNobody(s, ownsDirectory)
inline void asNobody(Scratch& s, bool ownsDirectory) {
    s.runner = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    if (ownsDirectory) {
        if (chown(s.dir().c_str(), nobody, nobody) != 0) std::abort();
        for (const auto& e : fs::directory_iterator(s.dir()))
            if (chown(e.path().c_str(), nobody, nobody) != 0) std::abort();
    }
}

// A process number that is certainly not running: a child that has ended.
inline pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

}  // namespace e2e
