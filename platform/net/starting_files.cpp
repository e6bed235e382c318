/*
 * Carries the host's files and machine settings over to a guest. The host's side gathers them from
 * its files directory and environment, within limits on size and number. The guest's side checks
 * the names in a received setup, writes the files into a folder named after its process, puts the
 * settings into its environment and makes that folder its files directory. Entering does not
 * repeat the check, so acceptableSetup has to pass first.
 */
#include "platform/net/starting_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/files_directory.h"
#include "platform/host/leftovers.h"
#include "platform/pc/platform.h"
#include "platform/host/run_files.h"

namespace platform::net {
namespace {

// acceptableSetup turns down a whole setup for one name outside this list, so host and guest need
// the same names here.
const char* const settingNames[] = {"BLASTER", "GRUBO_DSP", "GRUBO_XMS_KB", "GRUBO_CONV_KB"};
constexpr const char* onlineDirectory = "online";

// The folder of this guest session: online/PID in the files directory (absolute).
std::string sessionDirectory;

void removeSessionDirectory() {
    if (sessionDirectory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(sessionDirectory, ignored);
    sessionDirectory.clear();
}

// Makes online/ when it is not there (a file or link of that name is not ours to remove, so it
// stops the session instead), removes the folders of sessions no longer running, and makes this
// session's own, empty.
bool prepareSessionDirectory(std::string& error) {
    const std::string online = filesDirectory() + "/" + onlineDirectory;
    struct stat st;
    // lstat looks at the entry itself: a link to a directory fails the S_ISDIR test, where stat
    // would follow it and pass.
    if (lstat(online.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            error = std::string("./") + onlineDirectory + " is not a directory";
            return false;
        }
    } else if (mkdir(online.c_str(), 0755) != 0) {
        error = std::string("cannot make the directory ") + onlineDirectory;
        return false;
    }
    removeStaleDirectories(online, "");
    const std::string mine = online + "/" + std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::remove_all(mine, ignored);  // a folder of an earlier process of our number
    // mkdir fails when the folder is still there, so a removal that did not work, though its error
    // is ignored, ends here.
    if (mkdir(mine.c_str(), 0755) != 0) {
        error = std::string("cannot make the directory ") + onlineDirectory + "/" + std::to_string(getpid());
        return false;
    }
    // Set only once mkdir has succeeded, so the exit hook removes no folder that this call did not
    // make.
    sessionDirectory = mine;
    addExitHook(removeSessionDirectory);
    return true;
}

}  // namespace

std::vector<RunFile> collectStartingFiles() {
    std::vector<RunFile> files;
    size_t total = 0;
    for (RunFile& f : collectRunFiles()) {
        // A file over a limit is skipped without ending the loop: a smaller one after it can still
        // fit.
        if (!acceptableFileName(f.name) || f.contents.size() > maxFileSize || files.size() >= maxFiles ||
            total + f.contents.size() > maxFilesTotal) {
            fprintf(stderr, "%s is not sent to the other player (not a plain DOS name, or too large)\n",
                    f.name.c_str());
            continue;
        }
        // Counted before the move, which may leave the contents empty.
        total += f.contents.size();
        files.push_back(std::move(f));
    }
    return files;
}

std::vector<Setting> collectSettings() {
    std::vector<Setting> settings;
    for (const char* name : settingNames) {
        Setting s;
        s.name = name;
        const char* v = getenv(name);
        // Unset and empty are kept apart: getEnvironment supplies its own BLASTER line only when
        // the variable is unset.
        s.set = v != nullptr;
        s.value = v ? std::string(v).substr(0, maxTextLength) : std::string();
        settings.push_back(s);
    }
    return settings;
}

bool isStartingSetting(const char* name) {
    for (const char* n : settingNames)
        if (strcmp(n, name) == 0) return true;
    return false;
}

bool acceptableFileName(const std::string& name) {
    const size_t dot = name.find('.');
    // ABCDEFGH.LEV has its dot at 8 and three characters after it, the longest form this lets
    // through.
    if (dot == std::string::npos || dot == 0 || dot > 8 || name.size() - dot - 1 > 3) return false;
    if (!isPlainFileName(name.substr(0, dot)) || !isPlainFileName(name.substr(dot + 1))) return false;
    const std::string extension = upperCase(name.substr(dot + 1));
    return extension == "LEV" || extension == "DAT" || upperCase(name) == "GRUBO.OPT";
}

bool acceptableSetup(const Setup& setup, std::string& why) {
    std::set<std::string> names;
    for (const RunFile& f : setup.files) {
        if (!acceptableFileName(f.name)) {
            why = "a file name that is not a plain DOS name of an arena or option set";
            return false;
        }
        // Compared in capitals, so a.lev and A.LEV count as the same file.
        if (!names.insert(upperCase(f.name)).second) {
            why = "a file twice";
            return false;
        }
    }
    std::set<std::string> seen;
    for (const Setting& s : setup.settings) {
        bool known = false;
        for (const char* n : settingNames) known |= s.name == n;
        if (!known || !seen.insert(s.name).second) {
            why = "a setting this program does not take";
            return false;
        }
    }
    return true;
}

bool enterOnlineDirectory(const Setup& setup, std::string& error) {
    if (!prepareSessionDirectory(error)) return false;
    if (!writeRunFiles(sessionDirectory, setup.files)) {
        error = std::string("cannot write the host's files into ") + sessionDirectory;
        return false;
    }
    // A setting the host has unset is removed here too, or the guest's own value would stay in
    // force.
    for (const Setting& s : setup.settings) {
        if (s.set) setenv(s.name.c_str(), s.value.c_str(), 1);
        else unsetenv(s.name.c_str());
    }
    // Follows prepareSessionDirectory, which builds online/PID from the guest's own files
    // directory; on failure the folder is left to the exit hook.
    if (!useFilesDirectory(sessionDirectory)) {
        error = "cannot enter " + sessionDirectory;
        return false;
    }
    return true;
}

}  // namespace platform::net
