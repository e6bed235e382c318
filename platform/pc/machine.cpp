// The machine as a whole: its start from the settings and the command line, the settings
// themselves, the exit chain, the clock as the programs see it, and the hand-over of the sound
// card's output. The video card, the ports, the console and the memories are parts of their own
// beside this file.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/backends/pads.h"
#include "platform/backends/sound_output.h"
#include "platform/backends/window_options.h"
#include "platform/host/output_file.h"
#include "platform/net/port_mapping.h"
#include "platform/net/session.h"
#include "platform/pc/machine_parts.h"

namespace platform {

namespace detail {
uint64_t tickCounter = 0;
}

using namespace detail;

namespace {

std::unique_ptr<Backend> backend;
bool headless = false;
std::vector<std::string> arguments;
net::SessionOptions sessionOptions;  // taken off the command line by startMachine
std::vector<ExitHook> exitHooks;
std::atomic<bool> breakRequested{false};
bool exiting = false;
bool roundInPlay = false;

void onSignal(int) { breakRequested = true; }

std::string programName(int argc, char** argv) {
    const std::string path = argc > 0 && argv[0] ? argv[0] : "grubo";
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

// Code that runs without startMachine (a unit test) gets a headless machine.
Backend& detail::machine() {
    if (!backend) {
        setDefaultDac();
        clearTextPage();
        if (!getInterruptVector(9)) setInterruptVector(9, biosKeyboardHandler);
        headless = true;
        backend.reset(makeHeadlessBackend());
    }
    return *backend;
}

Backend& detail::currentBackend() { return machine(); }

void detail::checkBreak() {
    if (breakRequested && !exiting) exitProgram(0);
}

void detail::stopIfBreakRequested() { checkBreak(); }

void detail::catchBreakSignals() {
    // Without SA_RESTART, so that no call the program is waiting in is taken up again unseen.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void detail::videoModeChanged() {
    if (backend) backend->modeChanged();
}

void startMachine(int argc, char** argv) {
    arguments.clear();
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    headless = numberSetting("GRUBO_HEADLESS", 0, 1) == 1;
    setMasterVolume(int(numberSetting("GRUBO_VOLUME", defaultVolume, 100)));
    readMemorySettings();
    readMouseSetting();
    if (!settingIs("GRUBO_PLAYERS", "") && !playersArePeople()) settingError("GRUBO_PLAYERS", "people");
    setDefaultDac();
    clearTextPage();
    setInterruptVector(9, biosKeyboardHandler);
    catchBreakSignals();
    removeStaleTemporaryFiles();
    WindowOptions window;
    std::string windowError;
    if (!takeWindowOptions(arguments, window, windowError)) {
        fprintf(stderr, "%s: %s\n", programName(argc, argv).c_str(), windowError.c_str());
        exitProgram(64);
    }
    setWindowOptions(window);
    net::removeLeftoverPortMapping();
    const char* script = getenv("GRUBO_SCRIPT");
    // The window is titled after the program, so the editor's says "grubolev".
    const std::string title = programName(argc, argv);
    if (headless) backend.reset(makeHeadlessBackend());
    else if (script && *script) backend.reset(makeWatchedScript(makeSdlBackend(title.c_str())));
    else backend.reset(makeSdlBackend(title.c_str()));
    // A recording's head holds the files the run starts from, so it is written before any is read;
    // online, once the session has given them (startOnlineSession).
    std::string error;
    if (!net::takeSessionOptions(arguments, sessionOptions, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        exitProgram(64);  // a mistake on the command line, as a wrong setting is
    }
    if (sessionOptions.role == net::SessionOptions::none) recording();
}

bool settingIs(const char* name, const char* value) {
    const char* v = getenv(name);
    return strcmp(v ? v : "", value) == 0;
}

void settingError(const char* name, const std::string& expected) {
    const char* v = getenv(name);
    // Online, the guest runs with some of the host's settings: the host's mistake, said as such.
    if (net::isHostSetting(name)) net::refuseHostSetting(std::string(name) + "=" + (v ? v : ""), expected);
    fflush(stdout);
    fprintf(stderr, "%s=%s: expected %s\n", name, v ? v : "", expected.c_str());
    // 64: the user's mistake (2 is already the runtime's "file not found").
    exitProgram(64);
}

uint64_t numberSetting(const char* name, uint64_t fallback, uint64_t max, const char* alternatives) {
    const char* v = getenv(name);
    if (!v || !*v) return fallback;
    // Every digit counts, however many leading zeros come first; a number past the largest a
    // setting can hold is out of range, not read as another one.
    uint64_t n = 0;
    bool fits = true;
    for (const char* c = v; *c; ++c) {
        if (*c < '0' || *c > '9') {
            fits = false;
            break;
        }
        const uint64_t digit = uint64_t(*c - '0');
        if (n > (UINT64_MAX - digit) / 10) {
            fits = false;
            break;
        }
        n = n * 10 + digit;
    }
    if (!fits || n > max)
        settingError(name, std::string(alternatives) + "a whole number from 0 to " + std::to_string(max));
    return n;
}

void startOnlineSession() {
    if (sessionOptions.role == net::SessionOptions::none) return;
    net::startSession(sessionOptions, arguments, machine());
    readMemorySettings();
    recording();
}

void setRoundInPlay(bool inPlay, const uint8_t* player1Keys, const uint8_t* player2Keys, int count) {
    net::setRoundInPlay(inPlay, player1Keys, player2Keys, count);
    detail::setPadsSteerPlayers(inPlay);
    roundInPlay = inPlay;
}

bool detail::offlineRoundInPlay() { return roundInPlay && !net::sessionActive(); }

const std::vector<std::string>& commandLine() { return arguments; }

bool playersArePeople() { return settingIs("GRUBO_PLAYERS", "people"); }
void cpuSettingKept(int player) { net::cpuSettingKept(player); }
bool isHeadless() { return headless; }

void addExitHook(ExitHook hook) { exitHooks.push_back(hook); }

void exitProgram(int code) {
    if (exiting) std::_Exit(code);
    exiting = true;
    while (!exitHooks.empty()) {
        ExitHook h = exitHooks.back();
        exitHooks.pop_back();
        h();
    }
    net::endSession(code);
    if (videoMode() != 3) setVideoMode(3);
    fflush(stdout);
    soundOutputClose();
    if (backend) backend->shutdown();
    // An output that could not be written is a failure of the run, which would otherwise have
    // ended well (or waited for input that never came).
    if (outputFailed() && (code == 0 || code == 124)) code = 101;
    fflush(stdout);
    fflush(stderr);
    std::exit(code);
}

void ioErrorStop(const std::string& fileName, const std::string& what, int code) {
    fflush(stdout);
    fprintf(stderr, "Runtime error %d: I/O error on %s: %s\n", code, fileName.c_str(), what.c_str());
    exitProgram(code);
}

void outOfMemoryStop() {
    fflush(stdout);
    fprintf(stderr, "Runtime error 203: not enough conventional memory for the program's blocks\n");
    exitProgram(203);
}

// ---- time ----

TimeOfDay timeOfDay() {
    TimeOfDay t = machine().timeOfDay();
    if (net::sessionActive()) t = net::sessionTimeOfDay(t);
    if (recording()) recordLine(std::to_string(tickCounter) + " clock " + formatTime(t));
    return t;
}

uint64_t ticks() { return tickCounter; }

// Online, every tick waits for the other side's events of it and applies the merged stream.
void afterTick() {
    if (net::sessionActive()) net::sessionTick(tickCounter);
}

void waitRetrace() {
    checkBreak();
    machine().tick();
    deliverHeldOver();
    soundOutputCatchUp();
    afterTick();
    checkBreak();
}

void presentWithoutRetrace() {
    checkBreak();
    machine().tickWithoutWait();
    deliverHeldOver();
    soundOutputCatchUp();
    afterTick();
    checkBreak();
}

void waitRetraceForInput() {
    // The screen gets two frames to act on the last scripted key before the run ends.
    static int framesSinceScriptEnded = 0;
    // Online, the other side may still have input to come.
    framesSinceScriptEnded = machine().inputUsedUp() && !net::sessionActive() ? framesSinceScriptEnded + 1 : 0;
    waitRetrace();
    if (framesSinceScriptEnded > 2) {
        fflush(stdout);
        fprintf(stderr, "input script used up while the program waits for input (tick %llu)\n",
                (unsigned long long)tickCounter);
        exitProgram(124);
    }
}

void idle() {
    checkBreak();
    // Online, time passes tick by tick on both sides; nothing jumps ahead.
    if (net::sessionActive()) machine().tick();
    else machine().idle();
    deliverHeldOver();
    soundOutputCatchUp();
    afterTick();
    checkBreak();
}

void pauseMilliseconds(uint16_t milliseconds) {
    if (!headless) usleep(useconds_t(milliseconds) * 1000);
}

// ---- environment ----

bool getEnvironment(const std::string& name, std::string& value) {
    const char* v = getenv(name.c_str());
    if (v) {
        value = v;
        return true;
    }
    if (name == "BLASTER") {
        value = "A220 I5 D1 H5 T6";
        return true;
    }
    value.clear();
    return false;
}

// ---- audio ----

void audioStart(uint32_t sampleRate, int bitsPerSample, int channels, AudioPull pull) {
    soundOutputStart(sampleRate, bitsPerSample, channels, pull);
}

void audioStop() { soundOutputStop(); }

}  // namespace platform
