// Files the DOS way: names found whatever their case, files replaced only when complete, and a
// directory listing in a stable order.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

// Changes ASCII letters alone ('a', 97, becomes 'A', 65), so names with other letters, such as
// UTF-8 ones, must agree in those bytes exactly.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// The directory part and the file part of a name.
void splitName(const std::string& name, std::string& dir, std::string& file) {
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        file = name;
    } else {
        // A slash in first place is the root itself: "/x" gives "/" and "x", while "a/b" gives "a"
        // and "b".
        dir = slash == 0 ? "/" : name.substr(0, slash);
        file = name.substr(slash + 1);
    }
}

// DOS patterns: '*' matches any run, '?' any one character, case does not matter.
bool matches(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    // The star either ends here or swallows one character and stays: for "*.dat" and "ab.dat" it
    // swallows "a" and "b", then the rest matches.
    if (*pattern == '*') return matches(pattern + 1, name) || (*name && matches(pattern, name + 1));
    if (*name == 0) return false;
    const char p = char(toupper(uint8_t(*pattern))), n = char(toupper(uint8_t(*name)));
    return (p == '?' || p == n) && matches(pattern + 1, name + 1);
}

}  // namespace

std::string resolveFileName(const std::string& name) {
    struct stat st;
    // An exact name wins over other spellings. A name found nowhere comes back unchanged, so
    // create() can use it for a new file.
    if (name.empty() || stat(name.c_str(), &st) == 0) return name;
    std::string dir, file;
    splitName(name, dir, file);
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::vector<std::string> found;
    const std::string want = upper(file);
    while (dirent* e = readdir(d))
        if (upper(e->d_name) == want) found.emplace_back(e->d_name);
    closedir(d);
    if (found.empty()) return name;
    // readdir gives no fixed order. Sorting makes the choice among spellings repeatable: "README"
    // is taken before "Readme", as capitals have lower byte values.
    std::sort(found.begin(), found.end());
    return dir == "." && name.find('/') == std::string::npos ? found.front() : dir + "/" + found.front();
}

// Destruction does not put a written file in place; a writer has to call close() for that.
DosFile::~DosFile() {
    if (handle_ >= 0) {
        if (writing_) {
            // Never leave half a file behind: an unfinished write is thrown away.
            ::close(handle_);
            ::unlink(name_.c_str());
        } else {
            ::close(handle_);
        }
    }
}

bool DosFile::openRead(const std::string& name) {
    // Ends the previous use of this object first, which puts a file still being written in place.
    close();
    finalName_ = resolveFileName(name);
    const int fd = ::open(finalName_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    handle_ = fd;
    writing_ = false;
    name_ = finalName_;
    lineBuffer_.clear();
    lineStart_ = 0;
    lineEof_ = false;
    return true;
}

void DosFile::create(const std::string& name) {
    close();
    finalName_ = resolveFileName(name);
    std::string dir, file;
    splitName(finalName_, dir, file);
    struct stat st;
    // Found here, before anything is written, since the rename in close() could not replace a
    // directory.
    if (stat(finalName_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        ioErrorStop(finalName_, "is a directory", 5);
    // In the same directory, so the rename stays within one file system. Process 42 writing
    // "save/A.DAT" uses "save/.A.DAT.tmp42"; the leading dot keeps it out of findFiles().
    name_ = dir + "/." + file + ".tmp" + std::to_string(getpid());
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ioErrorStop(finalName_, strerror(errno), 5);
    handle_ = fd;
    writing_ = true;
}

size_t DosFile::read(void* destination, size_t count) {
    if (handle_ < 0) return 0;
    size_t total = 0;
    auto* out = static_cast<uint8_t*>(destination);
    // A single read may return fewer bytes than asked, so it goes on until count is reached or the
    // file ends.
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
    line.clear();
    for (;;) {
        const size_t nl = lineBuffer_.find('\n', lineStart_);
        if (nl != std::string::npos) {
            line = lineBuffer_.substr(lineStart_, nl - lineStart_);
            lineStart_ = nl + 1;
            break;
        }
        if (lineEof_) {
            // A last line without a newline still counts: "a\nb" gives "a", then "b", then false.
            if (lineStart_ >= lineBuffer_.size()) return false;
            line = lineBuffer_.substr(lineStart_);
            lineStart_ = lineBuffer_.size();
            break;
        }
        char chunk[4096];
        // This moves the file position up to 4096 bytes past the line returned, so call seek()
        // before going from readLine() to read().
        const size_t n = read(chunk, sizeof chunk);
        if (n == 0) lineEof_ = true;
        // Drops the lines already handed out and keeps the unfinished one, which grows by a chunk
        // each round until its newline turns up.
        lineBuffer_.erase(0, lineStart_);
        lineStart_ = 0;
        lineBuffer_.append(chunk, n);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void DosFile::write(const void* source, size_t count) {
    if (handle_ < 0) return;
    const auto* in = static_cast<const uint8_t*>(source);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle_, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ioErrorStop(finalName_, strerror(errno), 101);
        }
        done += size_t(n);
    }
}

void DosFile::writeLine(const std::string& line) {
    write(line.data(), line.size());
    write("\r\n", 2);
}

void DosFile::seek(uint32_t offset) {
    if (handle_ < 0) return;
    if (::lseek(handle_, off_t(offset), SEEK_SET) < 0) ioErrorStop(name_, strerror(errno), 100);
    // The buffered text belongs to the old position, and the end-of-file mark has to go so that
    // lines can be read again after seeking back.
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
    if (writing_) {
        // Flushed before the rename, so the final name does not come to stand for data that never
        // reached the disk. EINVAL is let through because it means the file cannot be synced at
        // all.
        if (::fsync(handle_) != 0 && errno != EINVAL) ioErrorStop(finalName_, strerror(errno), 101);
        if (::close(handle_) != 0) ioErrorStop(finalName_, strerror(errno), 101);
        // Cleared before the rename, so the destructor will not close the same descriptor again.
        handle_ = -1;
        if (::rename(name_.c_str(), finalName_.c_str()) != 0) {
            // Saved first, because unlink may overwrite errno.
            const std::string why = strerror(errno);
            ::unlink(name_.c_str());
            ioErrorStop(finalName_, why, 101);
        }
    } else {
        ::close(handle_);
        handle_ = -1;
    }
    writing_ = false;
}

std::vector<std::string> findFiles(const std::string& pattern) {
    std::string dir, file;
    splitName(pattern, dir, file);
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        // Skips "." and ".." as well as the temporary files of create().
        if (e->d_name[0] == '.') continue;
        if (!matches(file.c_str(), e->d_name)) continue;
        struct stat st;
        const std::string path = dir == "." ? std::string(e->d_name) : dir + "/" + e->d_name;
        // The names are returned without their directory. stat follows links, so a link to a
        // regular file is listed too.
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = upper(a), ub = upper(b);
        // Names that differ only in case fall back to byte order, "A.DAT" before "a.dat", so the
        // listing does not depend on readdir.
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

}  // namespace platform
