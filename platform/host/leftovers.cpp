/*
 * Sweeps out directories whose names carry the number of a process that has ended: the number is
 * parsed from the name, the process is probed, and the matches are collected before any is
 * deleted.
 */
#include "platform/host/leftovers.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

long processInName(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    size_t at = prefix.size();
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    // Nine digits at most, so the number fits a 32-bit pid and std::stol cannot overflow.
    if (at == prefix.size() || at - prefix.size() > 9 || (at < name.size() && name[at] != '-')) return -1;
    return std::stol(name.substr(prefix.size(), at - prefix.size()));
}

bool processEnded(long pid) {
    // The -1 that processInName gives for a foreign name counts as not ended, so
    // removeStaleDirectories passes it over.
    if (pid <= 0 || pid == long(getpid())) return false;
    // Signal 0 sends nothing and only tests whether the process exists.
    return ::kill(pid_t(pid), 0) != 0 && errno != EPERM;
}

void removeStaleDirectories(const std::string& parent, const std::string& prefix) {
    DIR* d = opendir(parent.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!processEnded(processInName(name, prefix))) continue;
        struct stat st;
        const std::string path = parent + "/" + name;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) stale.push_back(path);
    }
    closedir(d);
    std::error_code ignored;
    for (const std::string& path : stale) std::filesystem::remove_all(path, ignored);
}

}  // namespace platform
