#include "platform/automation/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/backend.h"
#include "platform/host/files_directory.h"
#include "platform/host/leftovers.h"
#include "platform/host/output_file.h"
#include "platform/pc/platform.h"

namespace platform {

namespace {

// The machine settings that change how a run goes; the others (the window, the volume, where
// pictures and sound are written) only change how it is watched.
const char* const runSettings[] = {"GRUBO_CLOCK", "GRUBO_DSP", "GRUBO_XMS_KB", "GRUBO_CONV_KB", "GRUBO_MOUSE", "BLASTER",
                                   "GRUBO_PLAYERS"};

constexpr size_t base64LineLength = 76;

// The scratch directories of replays: PREFIX PID-XXXXXX in the temporary directory.
constexpr char scratchPrefix[] = "grubo-replay-";

std::string firstWord(const std::string& line, std::string& rest) {
    const size_t space = line.find(' ');
    rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    return line.substr(0, space);
}

// Blanks as the script reader takes them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a line, as the script reader splits it (at most count of them).
std::vector<std::string> words(const std::string& line, size_t count) {
    std::vector<std::string> found;
    size_t at = 0;
    while (found.size() < count) {
        while (at < line.size() && isBlank(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        if (at == start) break;
        found.push_back(line.substr(start, at - start));
    }
    return found;
}

// An event line as the script reader takes it: a tick first, after any blanks.
bool isEventLine(const std::string& line) {
    size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at > start && (at == line.size() || isBlank(line[at]));
}

bool isRunSetting(const std::string& name) {
    for (const char* s : runSettings)
        if (name == s) return true;
    return false;
}

bool isNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// A recording read a line at a time: only a regular file (opened without blocking, so a FIFO
// cannot hold the start), and no line longer than a script's.
class LineReader {
public:
    ~LineReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open(const std::string& name, std::string& error) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error = std::string("it cannot be read (") + strerror(errno) + ")";
            return false;
        }
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "it is not a regular file";
            return false;
        }
        return true;
    }
    // The next line without its line break: 1, or 0 at the end, or -1 with the reason.
    int next(std::string& line, std::string& error) {
        line.clear();
        bool any = false;
        for (;;) {
            if (at_ >= size_) {
                detail::stopIfBreakRequested();
                ssize_t n;
                do n = ::read(fd_, buffer_, sizeof buffer_);
                while (n < 0 && errno == EINTR);
                if (n < 0) {
                    error = std::string("it cannot be read (") + strerror(errno) + ")";
                    return -1;
                }
                if (n == 0) break;
                size_ = size_t(n);
                at_ = 0;
            }
            any = true;
            const char* start = buffer_ + at_;
            const auto* nl = static_cast<const char*>(memchr(start, '\n', size_ - at_));
            const size_t take = nl ? size_t(nl - start) : size_ - at_;
            if (line.size() + take > maxRecordingLine + 1) {
                error = "line " + std::to_string(number_ + 1) + " is longer than a recording's lines";
                return -1;
            }
            line.append(start, take);
            at_ += take + (nl ? 1 : 0);
            if (nl) break;
        }
        if (!any) return 0;
        ++number_;
        // Line ends of either kind; a line written again ends the same way however many there were.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > maxRecordingLine) {
            error = "line " + std::to_string(number_) + " is longer than a recording's lines";
            return -1;
        }
        return 1;
    }
    size_t number() const { return number_; }

private:
    int fd_ = -1;
    char buffer_[65536];
    size_t at_ = 0, size_ = 0, number_ = 0;
};

// Reads the head, and with events the rest too.
bool readRecordingFile(const std::string& fileName, RecordingHead& head, RecordingEvents* events, std::string& error) {
    head = RecordingHead{};
    LineReader in;
    if (!in.open(fileName, error)) return false;
    std::string line, rest, coded;
    size_t expected = 0, total = 0;
    bool inFile = false;
    auto where = [&] { return "line " + std::to_string(in.number()) + " "; };
    auto finishFile = [&]() {
        if (!inFile) return true;
        inFile = false;
        if (!base64Decode(coded, head.files.back().contents) || head.files.back().contents.size() != expected) {
            error = "the contents of " + head.files.back().name + " are damaged";
            return false;
        }
        return true;
    };
    int got;
    bool inEvents = false;
    while ((got = in.next(line, error)) > 0) {
        if (in.number() > maxHeadLines) {
            error = "its head has more lines than a recording's " + std::to_string(maxHeadLines);
            return false;
        }
        const std::string word = firstWord(line, rest);
        if (word == "data" && inFile) {
            if (coded.size() + rest.size() > (expected + 2) / 3 * 4) {
                error = "the contents of " + head.files.back().name + " are damaged";
                return false;
            }
            coded += rest;
            continue;
        }
        if (!finishFile()) return false;
        if (isEventLine(line)) {
            inEvents = true;
            break;
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        if (word == "arg") {
            if (head.arguments.size() >= maxHeadArguments) {
                error = where() + "is one argument more than a recording holds";
                return false;
            }
            head.arguments.push_back(rest);
        } else if (word == "env") {
            if (head.environment.size() >= maxHeadSettings) {
                error = where() + "is one setting more than a recording holds";
                return false;
            }
            const size_t eq = rest.find('=');
            if (eq == std::string::npos) head.environment.emplace_back(rest, std::nullopt);
            else head.environment.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
        } else if (word == "bank") {
            if (head.banks.size() >= maxHeadBanks) {
                error = where() + "is one bank more than a recording holds";
                return false;
            }
            std::string hash;
            const std::string name = firstWord(rest, hash);
            head.banks.emplace_back(name, hash);
        } else if (word == "file") {
            std::string size;
            const std::string name = firstWord(rest, size);
            if (!isPlainRunFileName(name) || !isNumber(size) || size.size() > 9) {
                error = where() + "names no file that can be written";
                return false;
            }
            expected = std::stoul(size);
            if (head.files.size() >= maxRunFiles || expected > maxRunFileSize || total + expected > maxRunFilesTotal) {
                error = where() + "names a file past a recording's limits (" + std::to_string(maxRunFiles) +
                        " files, " + std::to_string(maxRunFileSize) + " bytes each, " +
                        std::to_string(maxRunFilesTotal) + " in all)";
                return false;
            }
            total += expected;
            head.files.push_back({name, {}});
            coded.clear();
            inFile = true;
        } else {
            error = where() + "is neither head nor event";
            return false;
        }
    }
    if (got < 0 || !finishFile()) return false;
    if (!events) return true;
    // The events: only counted, but for the shots and the end. A line of "type" text gives four
    // events a character.
    size_t count = 0;
    while (inEvents) {
        if (isEventLine(line)) {
            const std::vector<std::string> w = words(line, 3);
            const std::string verb = w.size() > 1 ? w[1] : std::string();
            count += verb == "type" ? 4 * line.size() : 2;
            if (count > maxRecordingEvents) {
                error = "it holds more events than a recording may (" + std::to_string(maxRecordingEvents) + ")";
                return false;
            }
            if (verb == "shot") events->shots.emplace_back(in.number(), w.size() > 2 ? w[2] : std::string());
            if (verb == "end") events->ended = true;
        }
        got = in.next(line, error);
        if (got < 0) return false;
        if (got == 0) break;
    }
    return true;
}

// ---- the recorder ----

OutputFile recordFile;
bool recordTried = false;
ArgumentCheck ownSwitch = nullptr;

void endRecording() {
    if (!recordFile.isOpen()) return;
    // The tick after the last one: a run that ends by itself ends before it, one that was ended
    // from outside (the window closed, Ctrl+C) ends there when replayed.
    recordFile.print(std::to_string(detail::tickCounter + 1) + " end\n");
    recordFile.close();
}

// ---- the replay ----

std::string scratchDirectory;
bool replaying = false;
// The pictures this replay wrote, by name, with the file each became.
struct Written {
    dev_t device;
    ino_t inode;
};
std::vector<std::pair<std::string, Written>> picturesWritten;

void removeScratchDirectory() {
    if (scratchDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory, ignored);
    scratchDirectory.clear();
}

[[noreturn]] void refuseReplay(const std::string& fileName, const std::string& why) {
    fprintf(stderr, "grubo: cannot replay %s: %s\n", fileName.c_str(), why.c_str());
    exitProgram(1);
}

// The temporary directory, absolute: a relative TMPDIR is taken from the start directory, since
// the replay plays in another.
std::string temporaryDirectory() {
    const char* tmp = getenv("TMPDIR");
    return startPath(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace

std::string formatRecordingHead(const RecordingHead& head) {
    std::string text = "# recorded session: replay with grubo --replay <this file>\n";
    for (const std::string& a : head.arguments) text += "arg " + a + "\n";
    for (const auto& [name, value] : head.environment) text += "env " + name + (value ? "=" + *value : "") + "\n";
    for (const auto& [name, hash] : head.banks) text += "bank " + name + " " + hash + "\n";
    for (const RunFile& f : head.files) {
        text += "file " + f.name + " " + std::to_string(f.contents.size()) + "\n";
        const std::string coded = base64Encode(f.contents);
        for (size_t at = 0; at < coded.size(); at += base64LineLength)
            text += "data " + coded.substr(at, base64LineLength) + "\n";
    }
    return text;
}

bool readRecordingHead(const std::string& fileName, RecordingHead& head, std::string& error) {
    return readRecordingFile(fileName, head, nullptr, error);
}

bool readRecording(const std::string& fileName, RecordingHead& head, RecordingEvents& events, std::string& error) {
    events = RecordingEvents{};
    return readRecordingFile(fileName, head, &events, error);
}

bool isReplayPictureName(const std::string& name) {
    if (!isPlainRunFileName(name) || name.size() <= 4) return false;
    const std::string ending = upperCase(name.substr(name.size() - 4));
    return ending == ".PNG";
}

RecordingHead currentRecordingHead(const std::vector<std::string>& arguments) {
    RecordingHead head;
    // Whatever else was typed, the program ignored; a replay takes only its own switches.
    for (const std::string& a : arguments)
        if (!ownSwitch || ownSwitch(a)) head.arguments.push_back(a);
    for (const char* name : runSettings) {
        const char* v = getenv(name);
        head.environment.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    const BankHashes banks = bankHashes();
    head.banks = {{"grubo.chr", banks.graphics}, {"GRUBO.SND", banks.sound}};
    head.files = collectRunFiles();
    return head;
}

void takeReplayOption(int& argc, char**& argv, ArgumentCheck isOwnSwitch) {
    ownSwitch = isOwnSwitch;
    // What replays killed outright left, whoever started them, goes first.
    removeStaleDirectories(temporaryDirectory(), scratchPrefix);
    std::string fileName;
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--replay" && i + 1 < argc) fileName = argv[i + 1];
        else if (a.rfind("--replay=", 0) == 0) fileName = a.substr(9);
        else continue;
        asked = true;
        break;
    }
    if (!asked) return;
    detail::catchBreakSignals();
    if (fileName.empty()) refuseReplay("", "no recording named");
    const std::string path = startPath(fileName);
    RecordingHead head;
    RecordingEvents events;
    std::string error;
    if (!readRecording(path, head, events, error)) refuseReplay(fileName, error);
    // A replay plays offline what was recorded: switches of another mode (online play, another
    // replay) or unknown to the game are not a recorded run's.
    for (const std::string& a : head.arguments)
        if (!isOwnSwitch || !isOwnSwitch(a))
            refuseReplay(fileName, "refused: \"" + a + "\" is not one of the game's switches");
    if (!events.ended) refuseReplay(fileName, "it has no end line, so it is not a whole recording");
    for (const auto& [line, name] : events.shots)
        if (!isReplayPictureName(name))
            refuseReplay(fileName, "line " + std::to_string(line) + ": a shot names only a picture (NAME.png) to " +
                                       "write in the directory the replay is started from");

    std::string pattern = temporaryDirectory() + "/" + scratchPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) refuseReplay(fileName, std::string("no scratch directory: ") + strerror(errno));
    scratchDirectory = pattern;
    addExitHook(removeScratchDirectory);
    if (!writeRunFiles(scratchDirectory, head.files) || !useFilesDirectory(scratchDirectory))
        refuseReplay(fileName, "its files cannot be laid out in " + scratchDirectory);

    // The banks the replay plays with: from now on they are the ones beside the program, not the
    // start directory's.
    const BankHashes here = bankHashes();
    for (const auto& [name, hash] : head.banks) {
        const std::string& mine = name == "grubo.chr" ? here.graphics : name == "GRUBO.SND" ? here.sound : hash;
        if (mine != hash)
            refuseReplay(fileName, "it was recorded with another " + name + ", so it would not play the same");
    }

    fprintf(stderr, "grubo: replaying %s with its own files, in %s\n", fileName.c_str(), scratchDirectory.c_str());
    replaying = true;
    for (const char* name : runSettings) unsetenv(name);
    // Only the settings that shape a run are taken from a recording, whatever else it names.
    for (const auto& [name, value] : head.environment)
        if (value && isRunSetting(name)) setenv(name.c_str(), value->c_str(), 1);
    setenv("GRUBO_SCRIPT", path.c_str(), 1);

    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    arguments.assign(1, argv[0]);
    arguments.insert(arguments.end(), head.arguments.begin(), head.arguments.end());
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    argc = int(arguments.size());
    argv = pointers.data();
}

void writeScriptShot(const std::string& name) {
    const std::string path = startPath(name);
    if (!replaying) {
        writeScreenshot(path);
        return;
    }
    // A picture of this replay's own is written again in a new file; anything else under its
    // name (a file that was there, or one put in its place since) is kept.
    for (auto at = picturesWritten.begin(); at != picturesWritten.end(); ++at) {
        if (at->first != name) continue;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && st.st_dev == at->second.device && st.st_ino == at->second.inode)
            ::unlink(path.c_str());
        picturesWritten.erase(at);
        break;
    }
    if (!writeScreenshot(path, true)) return;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) picturesWritten.push_back({name, {st.st_dev, st.st_ino}});
}

namespace detail {

bool recording() {
    if (!recordTried) {
        recordTried = true;
        const char* name = getenv("GRUBO_RECORD");
        if (name && *name && recordFile.open(name, "the recording")) {
            recordFile.print(formatRecordingHead(currentRecordingHead(commandLine())));
            recordFile.flush();
            addExitHook(endRecording);
        }
    }
    return recordFile.isOpen();
}

void recordLine(const std::string& line) {
    if (!recording()) return;
    recordFile.print(line + "\n");
    recordFile.flush();
}

}  // namespace detail

}  // namespace platform
