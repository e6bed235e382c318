// Runs a host and a guest of an online session as two real programs, headless on the loopback
// address, each in its own scratch directory with its own script, as two people on two machines.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/run_program.h"

namespace net_test {

using e2e::readFile;
using e2e::Scratch;
using e2e::writeFile;
namespace fs = std::filesystem;

// One side: grubo started in the background (in the network namespace of that name, if one is
// given).
class Side {
public:
    Side(const Scratch& dir, const std::string& script, const std::vector<std::string>& args,
         const std::vector<std::string>& env = {}, const std::string& netns = "")
        : dir_(dir.dir()) {
        writeFile(dir_ / "input.txt", script);
        pid_ = fork();
        if (pid_ == 0) {
            if (!netns.empty()) {
                const int fd = open(("/run/netns/" + netns).c_str(), O_RDONLY);
                if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(126);
            }
            if (chdir(dir_.c_str()) != 0) _exit(127);
            freopen("stdout.txt", "w", stdout);
            freopen("stderr.txt", "w", stderr);
            unsetenv("BLASTER");
            setenv("GRUBO_HEADLESS", "1", 1);
            setenv("GRUBO_SCRIPT", "input.txt", 1);
            setenv("GRUBO_MAX_TICKS", "20000", 1);
            for (const std::string& e : env) putenv(strdup(e.c_str()));
            std::vector<char*> argv;
            const std::string program = (fs::path(GRUBO_BINARY_DIR) / "grubo").string();
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Side() {
        if (pid_ > 0 && exitCode_ == unfinished) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The port a host waits on, once it says so (0 if it does not within 5 s).
    int port() const {
        for (int i = 0; i < 500; ++i) {
            const std::string err = readFile(dir_ / "stderr.txt");
            const size_t at = err.find("on port ");
            if (at != std::string::npos) return std::stoi(err.substr(at + 8));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // Waits for the end (killing the program after timeoutSeconds); the exit code, -1 if killed.
    int wait(int timeoutSeconds = 60) {
        if (exitCode_ != unfinished) return exitCode_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return exitCode_ = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void signal(int number) { kill(pid_, number); }
    bool running() {
        int status = 0;
        if (exitCode_ != unfinished || waitpid(pid_, &status, WNOHANG) == 0) return exitCode_ == unfinished;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    void killNow() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        exitCode_ = -1;
    }
    std::string err() const { return readFile(dir_ / "stderr.txt"); }

private:
    static constexpr int unfinished = -1000;
    fs::path dir_;
    pid_t pid_ = -1;
    int exitCode_ = unfinished;
};

inline std::string joinArgument(const Side& host) { return "127.0.0.1:" + std::to_string(host.port()); }

// The four pictures both sides of the tests' sessions shoot at the same ticks.
inline const std::vector<std::string> sessionShots = {"select.png", "before.png", "after.png", "menu.png"};

// Each of them is there and the same bytes on both sides.
inline void expectSameShots(const Scratch& a, const Scratch& b) {
    for (const std::string& shot : sessionShots) {
        const std::string x = readFile(a / shot), y = readFile(b / shot);
        EXPECT_FALSE(x.empty()) << shot;
        EXPECT_TRUE(x == y) << shot << " differs between " << a.dir() << " and " << b.dir();
    }
}

// A session's recording, with a shot at tick 600 put before its last line, played again offline
// with --replay: it must end well and show that tick as the session did.
inline void expectTheRecordingReplaysTo(const fs::path& recording, const fs::path& picture, const std::string& scratch) {
    std::string text = readFile(recording);
    text.insert(text.rfind("\n", text.size() - 2) + 1, "600 shot replayed.png\n");
    Scratch replay(scratch);
    writeFile(replay / "session.txt", text);
    const e2e::Result r = replay.run("grubo", "", {"--replay", "session.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(readFile(replay / "replayed.png") == readFile(picture));
}

// The line of the host's invitation to paste (empty if it does not come within the time).
inline std::string invitationLine(const Side& host, int seconds = 15) {
    for (int i = 0; i < seconds * 100; ++i) {
        std::istringstream err(host.err());
        for (std::string line; std::getline(err, line);)
            if (line.rfind("grubo --join ", 0) == 0) return line;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// The words of a pasted line after the program's name, as a shell splits them.
inline std::vector<std::string> pasted(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace net_test
