/*
 * Opens output files through a descriptor that is checked before stdio gets it, and keeps one
 * record of failures for the whole run. OutputFile wraps such a file: its first error goes to
 * reportOutputFailure and drops the handle, after which writes, flushes and seeks do nothing. The
 * flag behind outputFailed is set by reportOutputFailure and is not reset, so a direct caller of
 * openOutputFile has to report its own failure.
 */
#include "platform/host/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
bool anyFailed = false;
}

FILE* openOutputFile(const std::string& name, std::string& why, Existing existing) {
    // Not truncated at the open: a file is emptied only once it is known to be a regular one.
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // With O_CREAT this makes the check and the creation one step, and an existing name gives
    // EEXIST.
    if (existing == Existing::keep) flags |= O_EXCL;
    const int fd = ::open(name.c_str(), flags, 0644);
    if (fd < 0) {
        // A FIFO nobody reads refuses a writer that will not wait.
        why = errno == EEXIST ? "a file of that name is there already"
              : errno == ENXIO ? "not a regular file"
                               : strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return nullptr;
    }
    // O_NONBLOCK served only the open; it is cleared before stdio writes through the descriptor.
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        why = strerror(errno);
        ::close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        why = strerror(errno);
        ::close(fd);
    }
    return f;
}

void reportOutputFailure(const std::string& name, const char* what, const std::string& why) {
    // Set before the test for a repeated name, so a failure that prints nothing still counts.
    anyFailed = true;
    static std::set<std::string> reported;
    if (!reported.insert(name).second) return;
    fflush(stdout);
    fprintf(stderr, "cannot write %s %s: %s\n", what, name.c_str(), why.c_str());
}

bool outputFailed() { return anyFailed; }

bool OutputFile::open(const std::string& name, const char* what) {
    close();
    name_ = name;
    // Only the pointer is kept, so the text must outlive this object's use of it.
    what_ = what;
    std::string why;
    file_ = openOutputFile(name, why);
    if (!file_) reportOutputFailure(name_, what_, why);
    return file_ != nullptr;
}

void OutputFile::failed(const char* why) {
    reportOutputFailure(name_, what_, why);
    // The caller's strerror text has been printed by now, so this fclose may change errno; its own
    // result adds nothing to the report.
    fclose(file_);
    file_ = nullptr;
}

void OutputFile::write(const void* data, size_t bytes) {
    if (file_ && bytes && fwrite(data, 1, bytes, file_) != bytes) failed(strerror(errno));
}

void OutputFile::flush() {
    if (file_ && fflush(file_) != 0) failed(strerror(errno));
}

void OutputFile::seek(long offset) {
    if (file_ && fseek(file_, offset, SEEK_SET) != 0) failed(strerror(errno));
}

void OutputFile::close() {
    if (!file_) return;
    FILE* f = file_;
    file_ = nullptr;
    // Buffered bytes may reach the disk only here, so a full disk can first show at the close.
    if (fclose(f) != 0) reportOutputFailure(name_, what_, strerror(errno));
}

}  // namespace platform
