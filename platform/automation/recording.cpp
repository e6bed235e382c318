#include "platform/automation/recording.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/backends/backend.h"
#include "platform/host/files_directory.h"
#include "platform/pc/platform.h"

namespace platform {

namespace {

// The machine settings that change how a run goes; the others (the window, the volume, where
// pictures and sound are written) only change how it is watched.
const char* const runSettings[] = {"GRUBO_CLOCK", "GRUBO_DSP", "GRUBO_XMS_KB", "GRUBO_CONV_KB", "GRUBO_MOUSE", "BLASTER",
                                   "GRUBO_PLAYERS"};

constexpr size_t base64LineLength = 76;
// Far more than an arena or an option set; a size beyond it is a damaged head, not a file.
constexpr size_t largestRunFile = 16u << 20;

std::string firstWord(const std::string& line, std::string& rest) {
    const size_t space = line.find(' ');
    rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    return line.substr(0, space);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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

// ---- the recorder ----

FILE* recordFile = nullptr;
bool recordTried = false;

void endRecording() {
    if (!recordFile) return;
    // The tick after the last one: a run that ends by itself ends before it, one that was ended
    // from outside (the window closed, Ctrl+C) ends there when replayed.
    fprintf(recordFile, "%llu end\n", (unsigned long long)(detail::tickCounter + 1));
    fclose(recordFile);
    recordFile = nullptr;
}

// ---- the replay ----

std::string scratchDirectory;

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
    head = RecordingHead{};
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return false;
    }
    std::string line, rest, coded;
    size_t expected = 0;
    int number = 0;
    bool inFile = false;
    auto finishFile = [&]() {
        if (!inFile) return true;
        inFile = false;
        if (!base64Decode(coded, head.files.back().contents) || head.files.back().contents.size() != expected) {
            error = "the contents of " + head.files.back().name + " are damaged";
            return false;
        }
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string word = firstWord(line, rest);
        if (word == "data" && inFile) {
            if (coded.size() + rest.size() > (largestRunFile / 3 + 1) * 4) {
                error = "the contents of " + head.files.back().name + " are damaged";
                return false;
            }
            coded += rest;
            continue;
        }
        if (!finishFile()) return false;
        if (isEventLine(line)) break;  // the events begin
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        if (word == "arg") {
            head.arguments.push_back(rest);
        } else if (word == "env") {
            const size_t eq = rest.find('=');
            if (eq == std::string::npos) head.environment.emplace_back(rest, std::nullopt);
            else head.environment.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
        } else if (word == "bank") {
            std::string hash;
            const std::string name = firstWord(rest, hash);
            head.banks.emplace_back(name, hash);
        } else if (word == "file") {
            std::string size;
            const std::string name = firstWord(rest, size);
            if (!isPlainRunFileName(name) || !isNumber(size) || size.size() > 9 || std::stoul(size) > largestRunFile) {
                error = "line " + std::to_string(number) + " names no file that can be written";
                return false;
            }
            expected = std::stoul(size);
            head.files.push_back({name, {}});
            coded.clear();
            inFile = true;
        } else {
            error = "line " + std::to_string(number) + " is neither head nor event";
            return false;
        }
    }
    return finishFile();
}

RecordingHead currentRecordingHead(const std::vector<std::string>& arguments) {
    RecordingHead head;
    head.arguments = arguments;
    for (const char* name : runSettings) {
        const char* v = getenv(name);
        head.environment.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    const BankHashes banks = bankHashes();
    head.banks = {{"grubo.chr", banks.graphics}, {"GRUBO.SND", banks.sound}};
    head.files = collectRunFiles();
    return head;
}

void takeReplayOption(int& argc, char**& argv) {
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
    if (fileName.empty()) refuseReplay("", "no recording named");
    const std::string path = startPath(fileName);
    RecordingHead head;
    std::string error;
    if (!readRecordingHead(path, head, error)) refuseReplay(fileName, error);

    // The banks are the ones this machine plays with, whatever directory it is started in.
    const BankHashes here = bankHashes();
    for (const auto& [name, hash] : head.banks) {
        const std::string& mine = name == "grubo.chr" ? here.graphics : name == "GRUBO.SND" ? here.sound : hash;
        if (mine != hash)
            refuseReplay(fileName, "it was recorded with another " + name + ", so it would not play the same");
    }

    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/grubo-replay-XXXXXX";
    if (!mkdtemp(pattern.data())) refuseReplay(fileName, std::string("no scratch directory: ") + strerror(errno));
    scratchDirectory = pattern;
    addExitHook(removeScratchDirectory);
    if (!writeRunFiles(scratchDirectory, head.files) || !useFilesDirectory(scratchDirectory))
        refuseReplay(fileName, "its files cannot be laid out in " + scratchDirectory);

    fprintf(stderr, "grubo: replaying %s with its own files, in %s\n", fileName.c_str(), scratchDirectory.c_str());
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

namespace detail {

bool recording() {
    if (!recordTried) {
        recordTried = true;
        const char* name = getenv("GRUBO_RECORD");
        if (name && *name) {
            recordFile = fopen(name, "w");
            if (!recordFile) {
                fprintf(stderr, "cannot write the recording %s\n", name);
            } else {
                fputs(formatRecordingHead(currentRecordingHead(commandLine())).c_str(), recordFile);
                fflush(recordFile);
                addExitHook(endRecording);
            }
        }
    }
    return recordFile != nullptr;
}

void recordLine(const std::string& line) {
    if (!recording()) return;
    fprintf(recordFile, "%s\n", line.c_str());
    fflush(recordFile);
}

}  // namespace detail

}  // namespace platform
