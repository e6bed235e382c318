// Runs one of the real programs headless in a scratch directory, as a user's shell would, and
// collects what it printed, its exit code and the files it left.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;
    std::string out, err;
};

// The shortest whole run of the game: "Press any key...", then Esc (to "Quit") and Enter in the
// main menu.
inline const char* const pressAnyKeyAndQuit = "1 tap 57\n100 tap 1\n110 tap 28\n";

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

// A fresh directory with the built data files (graphics and sound bank) copied in.
class Scratch {
public:
    explicit Scratch(const std::string& name, bool withData = true) {
        dir_ = fs::temp_directory_path() / ("grubo-e2e-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (withData)
            for (const char* f : {"grubo.chr", "GRUBO.SND"}) {
                const fs::path from = fs::path(GRUBO_BINARY_DIR) / "data" / f;
                if (fs::exists(from)) fs::copy_file(from, dir_ / f);
            }
    }
    ~Scratch() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }
    fs::path operator/(const std::string& f) const { return dir_ / f; }

    // Runs build/<program> headless here with the script and extra settings.
    Result run(const std::string& program, const std::string& script, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {}) const {
        writeFile(dir_ / "input.txt", script);
        std::string cmd = runner + " env -u BLASTER GRUBO_HEADLESS=1 GRUBO_SCRIPT=input.txt";
        for (const auto& [k, v] : env) cmd += " " + k + "='" + v + "'";
        cmd += " '" + (fs::path(GRUBO_BINARY_DIR) / program).string() + "'";
        for (const auto& a : args) cmd += " '" + a + "'";
        return shell(cmd);
    }

    // Runs a shell command line here, as typed, and collects what it printed and its code.
    Result shell(const std::string& command) const {
        const std::string cmd = "cd '" + dir_.string() + "' && { " + command + " ; } > stdout.txt 2> stderr.txt";
        Result r;
        const int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir_ / "stdout.txt");
        r.err = readFile(dir_ / "stderr.txt");
        fs::remove(dir_ / "stdout.txt");
        fs::remove(dir_ / "stderr.txt");
        return r;
    }

    // What the program is started through, such as setpriv to another user (empty: directly).
    std::string runner;

private:
    fs::path dir_;
};

}  // namespace e2e
