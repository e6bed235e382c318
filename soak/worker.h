// The soak and the match tool share their work out over child processes, each with its own copy of
// the game's state, and collect what each one found through a pipe.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace soak {

// Starts a child process that runs work(writeEnd) and ends with the code it returns; the parent
// gets the child and the read end of its pipe. False when the pipe or the fork fails.
template <typename Work>
bool startWorker(Work work, pid_t& pid, int& readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        _exit(work(fds[1]));
    }
    close(fds[1]);
    readEnd = fds[0];
    return true;
}

}  // namespace soak
