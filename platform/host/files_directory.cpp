// The files directory: where the banks are found and where the player's files are kept.
#include "platform/host/files_directory.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pc/platform.h"

#ifndef GRUBO_INSTALL_DATADIR
#error "the build gives the installed data directory (GRUBO_INSTALL_DATADIR)"
#endif

namespace platform {
namespace {

// The machine settings that name a file; each is read relative to the start directory.
const char* const pathSettings[] = {"GRUBO_SCRIPT", "GRUBO_RECORD", "GRUBO_WAV", "GRUBO_SPEAKER"};

const char* const bankNames[] = {"grubo.chr", "GRUBO.SND"};

bool settled = false;
std::string programName = "grubo";
std::string start;
std::string files;
std::string playerFiles;  // as settled: a replay or online play moves `files` elsewhere
std::string programDirectory;

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string currentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// The directory of the running program, found through the kernel so that a program started by
// a relative name or through a link still finds what was installed beside it.
std::string findProgramDirectory(const char* programPath) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string path;
    if (n > 0) {
        path.assign(buffer, size_t(n));
    } else if (programPath && realpath(programPath, buffer)) {
        path = buffer;
    }
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
}

// A directory written the short way, so the start line and the messages read plainly.
std::string normalised(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    std::string s = std::filesystem::path(path).lexically_normal().string();
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool holdsBank(const std::string& directory) {
    for (const char* bank : bankNames)
        if (isFile(resolveFileName(directory + "/" + bank))) return true;
    return false;
}

// $XDG_DATA_HOME/grubo; a relative XDG_DATA_HOME is ignored, as the base directory rules ask.
std::string playerDirectory() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/grubo";
    const char* home = getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty())
        if (const passwd* pw = getpwuid(getuid())) base = pw->pw_dir ? pw->pw_dir : "";
    if (base.empty()) base = "/tmp";
    return base + "/.local/share/grubo";
}

// mkdir -p: each missing directory on the way is made.
bool makeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return isDirectory(path);
}

// Makes the directory when it is missing and enters it; the reason when it cannot be used.
std::string unusableBecause(const std::string& path) {
    if (!makeDirectories(path)) {
        const int error = errno;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "it is a link that leads to no directory";
        if (error == EEXIST) return "it is not a directory";
        return strerror(error);
    }
    if (access(path.c_str(), W_OK | X_OK) != 0 || chdir(path.c_str()) != 0) return strerror(errno);
    return std::string();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

// The directory the banks would be read from when the start directory holds none.
std::string bankHome() {
    for (const std::string& d : bankDirectories())
        if (holdsBank(d)) return d;
    return std::string();
}

}  // namespace

void settleFilesDirectory(const char* programPath) {
    if (programPath && *programPath) {
        const char* base = strrchr(programPath, '/');
        programName = base ? base + 1 : programPath;
    }
    start = currentDirectory();
    programDirectory = findProgramDirectory(programPath);
    for (const char* setting : pathSettings) {
        const char* value = getenv(setting);
        if (value && *value && value[0] != '/') setenv(setting, startPath(value).c_str(), 1);
    }
    settled = true;
    files = start;
    if (!holdsBank(start)) {
        // The player's files are kept there and nowhere else: a directory that cannot be used
        // stops the program before it has written anything.
        const std::string wanted = playerDirectory();
        const std::string why = unusableBecause(wanted);
        if (!why.empty()) {
            fprintf(stderr, "%s: cannot use %s for the player's files: %s\n", programName.c_str(), wanted.c_str(),
                    why.c_str());
            std::exit(1);  // nothing has been started yet that the exit chain would end
        }
        files = normalised(wanted);
    }
    playerFiles = files;
    if (files == start) {
        fprintf(stderr, "%s: files in %s\n", programName.c_str(), files.c_str());
    } else {
        const std::string banks = bankHome();
        fprintf(stderr, "%s: files in %s (banks from %s)\n", programName.c_str(), files.c_str(),
                banks.empty() ? "nowhere: not found" : banks.c_str());
    }
}

bool useFilesDirectory(const std::string& directory) {
    if (chdir(directory.c_str()) != 0) return false;
    files = currentDirectory();
    return true;
}

std::string filesDirectory() { return settled ? files : currentDirectory(); }

std::string playerFilesDirectory() { return settled ? playerFiles : currentDirectory(); }

const std::string& startDirectory() {
    if (start.empty()) start = currentDirectory();
    return start;
}

std::string startPath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    return startDirectory() + "/" + path;
}

std::vector<std::string> bankDirectories() {
    if (programDirectory.empty()) programDirectory = findProgramDirectory(nullptr);
    std::vector<std::string> found;
    std::set<std::string> seen;
    auto add = [&](const std::string& d) {
        const std::string n = normalised(d);
        if (seen.insert(n).second) found.push_back(n);
    };
    if (!programDirectory.empty()) {
        add(programDirectory + "/../share/grubo");
        add(programDirectory + "/data");
    }
    add(GRUBO_INSTALL_DATADIR);
    return found;
}

std::string findBank(const std::string& name) {
    if (!settled || name.find('/') != std::string::npos) return name;
    std::vector<std::string> looked = {start};
    // In the start directory the bank keeps its bare name, so every message about it reads as always.
    if (files == start && isFile(resolveFileName(name))) return name;
    for (const std::string& d : bankDirectories()) {
        const std::string there = resolveFileName(d + "/" + name);
        if (isFile(there)) return there;
        looked.push_back(d);
    }
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        fprintf(stderr,
                "%s: %s not found; looked in %s. Build it with `make` in the source tree (it is written to "
                "build/data/) or install the game with `make install`.\n",
                programName.c_str(), name.c_str(), joined(looked).c_str());
    return name;
}

std::string describeFilesDirectory() {
    const std::string here = currentDirectory();
    if (holdsBank(here)) return "files in the current directory (" + here + "), which holds the banks";
    const std::string banks = bankHome();
    return "files in " + playerDirectory() + " (the current directory holds no bank); banks from " +
           (banks.empty() ? "nowhere yet: looked in " + joined(bankDirectories()) : banks);
}

}  // namespace platform
