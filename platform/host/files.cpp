// Files the DOS way: names found whatever their case, files replaced only when complete, and a
// directory listing in a stable order.
//
// A file that is there but cannot be read is never mistaken for a missing one: it is reported once
// and never replaced, so a set or an arena the program could not read is not lost to the defaults.
// Only regular files are read, so a FIFO or a device never hangs the start. A new file is written
// beside the old one under a temporary name of this program, opened exclusively (a link planted
// under that name is never followed), and renamed over the old one once it is complete.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/leftovers.h"
#include "platform/pc/platform.h"

namespace platform {

std::string upperCase(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return name;
}

bool allowedInFileName(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == 142 || c == 143 || c == 153;
}

bool isPlainFileName(const std::string& name) {
    for (const char c : name)
        if (!allowedInFileName(uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c))) return false;
    return true;
}

namespace {

// The directory part and the file part of a name.
void splitName(const std::string& name, std::string& dir, std::string& file) {
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        dir.assign(1, '.');
        file = name;
    } else {
        dir = name.substr(0, slash == 0 ? 1 : slash);
        file = name.substr(slash + 1);
    }
}

// DOS patterns: '*' matches any run, '?' any one character, case does not matter.
bool matches(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') return matches(pattern + 1, name) || (*name && matches(pattern, name + 1));
    if (*name == 0) return false;
    const char p = char(toupper(uint8_t(*pattern))), n = char(toupper(uint8_t(*name)));
    return (p == '?' || p == n) && matches(pattern + 1, name + 1);
}

// The files found unreadable in this run: said once, never replaced.
std::set<std::string>& unreadableFiles() {
    static std::set<std::string> names;
    return names;
}

void reportUnreadable(const std::string& name, const char* why) {
    if (!unreadableFiles().insert(name).second) return;
    fflush(stdout);
    fprintf(stderr, "%s cannot be read (%s): the defaults are used and the file is left as it is\n",
            name.c_str(), why);
}

// Temporary files: ".grubo-save-PID-NAME" beside the file they will replace.
constexpr char temporaryPrefix[] = ".grubo-save-";

std::string temporaryName(const std::string& finalName) {
    std::string dir, file;
    splitName(finalName, dir, file);
    const std::string temp = temporaryPrefix + std::to_string(getpid()) + "-" + file;
    return dir == "." && finalName.find('/') == std::string::npos ? temp : dir + "/" + temp;
}

// The temporary files being written now, removed by the exit chain when the program ends on the
// way (an I/O error stop, Ctrl+C, SIGTERM).
std::set<std::string>& liveTemporaries() {
    static std::set<std::string> names;
    return names;
}

void removeLiveTemporaries() {
    for (const std::string& name : liveTemporaries()) ::unlink(name.c_str());
    liveTemporaries().clear();
}

// Creates the temporary file for finalName; -1 with the reason when it cannot.
int openTemporary(const std::string& finalName, std::string& tempName, std::string& why) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        addExitHook(removeLiveTemporaries);
    }
    tempName = temporaryName(finalName);
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = strerror(errno);
        return -1;
    }
    liveTemporaries().insert(tempName);
    // The new file takes over what the player set on the old one, before a byte is written: its
    // mode, and its owner and group where this process may give them.
    struct stat old;
    if (stat(finalName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Not ours to give: the file stays this process's.
        }
        fchmod(fd, old.st_mode & 07777);
    }
    return fd;
}

void dropTemporary(int fd, const std::string& tempName) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.c_str());
    liveTemporaries().erase(tempName);
}

bool writeAll(int fd, const void* source, size_t count, std::string& why) {
    const auto* in = static_cast<const uint8_t*>(source);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = strerror(errno);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Flushes, closes and renames the finished temporary file over the old one; on any failure the
// temporary file is removed and the old file stands.
bool commitTemporary(int fd, const std::string& tempName, const std::string& finalName, std::string& why) {
    if (::fsync(fd) != 0 && errno != EINVAL) {
        why = strerror(errno);
        dropTemporary(fd, tempName);
        return false;
    }
    if (::close(fd) != 0) {
        why = strerror(errno);
        dropTemporary(-1, tempName);
        return false;
    }
    if (::rename(tempName.c_str(), finalName.c_str()) != 0) {
        why = strerror(errno);
        dropTemporary(-1, tempName);
        return false;
    }
    liveTemporaries().erase(tempName);
    return true;
}

}  // namespace
std::string resolveFileName(const std::string& name) {
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) == 0) return name;
    std::string dir, file;
    splitName(name, dir, file);
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::vector<std::string> found;
    const std::string want = upperCase(file);
    while (dirent* e = readdir(d))
        if (upperCase(e->d_name) == want) found.emplace_back(e->d_name);
    closedir(d);
    if (found.empty()) return name;
    std::sort(found.begin(), found.end());
    return dir == "." && name.find('/') == std::string::npos ? found.front() : dir + "/" + found.front();
}

std::string whyNotReplaced(const std::string& name) {
    const std::string resolved = resolveFileName(name);
    struct stat st;
    if (unreadableFiles().count(resolved)) return "it could not be read, so it is left as it is";
    if (lstat(resolved.c_str(), &st) != 0) return std::string();
    if (S_ISLNK(st.st_mode) && stat(resolved.c_str(), &st) != 0) return std::string();
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    // Decided by the mode bits, since a program run by root could write anyway.
    if ((st.st_mode & 0222) == 0) return "it is read-only";
    return std::string();
}

bool saveFile(const std::string& name, const void* data, size_t bytes, std::string& why) {
    const std::string finalName = resolveFileName(name);
    why = whyNotReplaced(finalName);
    if (!why.empty()) return false;
    std::string tempName;
    const int fd = openTemporary(finalName, tempName, why);
    if (fd < 0) return false;
    if (!writeAll(fd, data, bytes, why)) {
        dropTemporary(fd, tempName);
        return false;
    }
    return commitTemporary(fd, tempName, finalName, why);
}

void removeStaleTemporaryFiles() {
    DIR* d = opendir(".");
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // ".grubo-save-PID-NAME". Another run still writing it keeps it; one of this process's
        // number was left by an earlier process of the same number.
        const long pid = processInName(name, temporaryPrefix);
        const bool named = name.find('-', sizeof temporaryPrefix - 1) != std::string::npos;
        if (pid > 0 && named && (pid == long(getpid()) || processEnded(pid))) stale.push_back(name);
    }
    closedir(d);
    for (const std::string& name : stale) ::unlink(name.c_str());
}

DosFile::~DosFile() {
    if (handle_ >= 0) {
        // Never leave half a file behind: an unfinished write is thrown away.
        if (writing_) dropTemporary(handle_, name_);
        else ::close(handle_);
    }
}

OpenResult DosFile::open(const std::string& name) {
    close();
    finalName_ = resolveFileName(name);
    // Not blocking, so that a FIFO cannot hold the program before it is found not to be a file.
    const int fd = ::open(finalName_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return OpenResult::missing;
        reportUnreadable(finalName_, strerror(errno));
        return OpenResult::unreadable;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reportUnreadable(finalName_, "not a regular file");
        return OpenResult::unreadable;
    }
    handle_ = fd;
    writing_ = false;
    name_ = finalName_;
    lineBuffer_.clear();
    lineStart_ = 0;
    lineEof_ = false;
    return OpenResult::opened;
}

bool DosFile::openRead(const std::string& name) { return open(name) == OpenResult::opened; }

void DosFile::create(const std::string& name) {
    close();
    finalName_ = resolveFileName(name);
    std::string why = whyNotReplaced(finalName_);
    if (!why.empty()) ioErrorStop(finalName_, why, 5);
    const int fd = openTemporary(finalName_, name_, why);
    if (fd < 0) ioErrorStop(finalName_, why, 5);
    handle_ = fd;
    writing_ = true;
}

size_t DosFile::read(void* destination, size_t count) {
    if (handle_ < 0) return 0;
    size_t total = 0;
    auto* out = static_cast<uint8_t*>(destination);
    while (total < count) {
        const ssize_t n = ::read(handle_, out + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            ioErrorStop(name_, strerror(errno), 100);
        }
        if (n == 0) break;
        total += size_t(n);
    }
    return total;
}

bool DosFile::readLine(std::string& line) {
    // Each byte is looked at once and a line keeps at most maxTextLine characters (one more for
    // a carriage return before the line feed), so a file of one endless line is read in linear
    // time and little memory.
    line.clear();
    bool any = false;
    for (;;) {
        if (lineStart_ >= lineBuffer_.size()) {
            if (lineEof_) break;
            lineBuffer_.resize(4096);
            const size_t n = read(lineBuffer_.data(), lineBuffer_.size());
            lineBuffer_.resize(n);
            lineStart_ = 0;
            if (n == 0) {
                lineEof_ = true;
                break;
            }
        }
        any = true;
        const char* start = lineBuffer_.data() + lineStart_;
        const size_t left = lineBuffer_.size() - lineStart_;
        const auto* nl = static_cast<const char*>(memchr(start, '\n', left));
        const size_t take = nl ? size_t(nl - start) : left;
        if (line.size() <= maxTextLine) line.append(start, std::min(take, maxTextLine + 1 - line.size()));
        lineStart_ += take + (nl ? 1 : 0);
        if (nl) break;
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > maxTextLine) line.resize(maxTextLine);
    return true;
}

void DosFile::write(const void* source, size_t count) {
    if (handle_ < 0) return;
    std::string why;
    if (!writeAll(handle_, source, count, why)) ioErrorStop(finalName_, why, 101);
}

void DosFile::writeLine(const std::string& line) {
    write(line.data(), line.size());
    write("\r\n", 2);
}

void DosFile::seek(uint32_t offset) {
    if (handle_ < 0) return;
    if (::lseek(handle_, off_t(offset), SEEK_SET) < 0) ioErrorStop(name_, strerror(errno), 100);
    lineBuffer_.clear();
    lineStart_ = 0;
    lineEof_ = false;
}

uint32_t DosFile::size() {
    struct stat st;
    if (handle_ < 0 || fstat(handle_, &st) != 0) return 0;
    return uint32_t(st.st_size);
}

void DosFile::close() {
    if (handle_ < 0) return;
    const int fd = handle_;
    handle_ = -1;
    if (writing_) {
        writing_ = false;
        std::string why;
        if (!commitTemporary(fd, name_, finalName_, why)) ioErrorStop(finalName_, why, 101);
    } else {
        ::close(fd);
    }
}

std::vector<std::string> findFiles(const std::string& pattern) {
    std::string dir, file;
    splitName(pattern, dir, file);
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (!matches(file.c_str(), e->d_name)) continue;
        struct stat st;
        const std::string path = dir == "." ? std::string(e->d_name) : dir + "/" + e->d_name;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upperCase(a), ub = upperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

}  // namespace platform
