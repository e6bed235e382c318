// Recordings: a recording may come from anywhere, so any bytes read as one either give a head and
// events within the limits, whose files written out land in the scratch directory and nowhere
// else, or are refused with a reason; a head read back from its own text is the same head.
#include <dirent.h>
#include <set>
#include <sys/stat.h>

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/automation/recording.h"

namespace {

std::set<std::string> entries(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* d = opendir(directory.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startMachine();
    fuzz::writeFile("recording.txt", data, size);
    platform::RecordingHead head;
    platform::RecordingEvents events;
    std::string error;
    if (!platform::readRecording("recording.txt", head, events, error)) {
        if (error.empty()) __builtin_trap();  // refused without a reason
        return 0;
    }
    size_t total = 0;
    for (const platform::RunFile& f : head.files) {
        if (!platform::isPlainRunFileName(f.name)) __builtin_trap();  // a name that leaves the directory
        if (f.contents.size() > platform::maxRunFileSize) __builtin_trap();
        total += f.contents.size();
    }
    if (head.files.size() > platform::maxRunFiles || total > platform::maxRunFilesTotal ||
        head.arguments.size() > platform::maxHeadArguments || head.environment.size() > platform::maxHeadSettings)
        __builtin_trap();  // past a limit

    // The files laid out as a replay lays them out: only in the scratch directory, only files.
    const std::string scratch = "scratch";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    mkdir(scratch.c_str(), 0755);
    const std::set<std::string> before = entries(".");
    platform::writeRunFiles(scratch, head.files);
    if (entries(".") != before) __builtin_trap();  // something beside the scratch directory
    std::set<std::string> named;
    for (const platform::RunFile& f : head.files) named.insert(f.name);
    for (const std::string& name : entries(scratch)) {
        struct stat st;
        if (!named.count(name) || lstat((scratch + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            __builtin_trap();  // something the head did not name, or not a file
    }
    std::filesystem::remove_all(scratch, ignored);

    const std::string text = platform::formatRecordingHead(head);
    fuzz::writeFile("again.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    platform::RecordingHead again;
    if (!platform::readRecordingHead("again.txt", again, error) || again.arguments != head.arguments ||
        again.environment != head.environment || again.files.size() != head.files.size())
        __builtin_trap();
    for (size_t i = 0; i < head.files.size(); ++i)
        if (again.files[i].name != head.files[i].name || again.files[i].contents != head.files[i].contents)
            __builtin_trap();
    return 0;
}
