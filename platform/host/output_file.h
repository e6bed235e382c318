// Files the programs write for the person running them, named in the machine settings or an input
// script: a recording, the WAV files, the frame log, pictures. Such a name is opened without
// blocking and only as a regular file (or a new one), so a FIFO, a device or a terminal named there
// never holds or feeds the program; a name that cannot be used, or a write that fails (a full
// disk, a file size limit), is said once on standard error, the run goes on without the file, and
// the program's exit code says so (outputFailed).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

enum class Existing { replace, keep };

// Opens the file for writing from its start (binary). With Existing::keep a file that is there
// already is left alone and the open fails. nullptr with the reason otherwise.
FILE* openOutputFile(const std::string& name, std::string& why, Existing existing = Existing::replace);

// An output written a piece at a time: it says once when it could not be opened or written, and
// from then on writes nothing more.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // what names the output in the messages ("the recording").
    bool open(const std::string& name, const char* what);
    bool isOpen() const { return file_ != nullptr; }
    void write(const void* data, size_t bytes);
    void print(const std::string& text) { write(text.data(), text.size()); }
    // Sends what is buffered to the file now.
    void flush();
    // Writes again from the given offset (a header finished at the end).
    void seek(long offset);
    void close();

private:
    void failed(const char* why);
    FILE* file_ = nullptr;
    std::string name_;
    const char* what_ = "";
};

// Says on standard error that an output failed, once for each name; outputFailed() is true
// from then on.
void reportOutputFailure(const std::string& name, const char* what, const std::string& why);

// True when an output of this run could not be opened or written: the exit code is then 101 (the
// I/O error stop's) where the run would otherwise have ended well.
bool outputFailed();

}  // namespace platform
