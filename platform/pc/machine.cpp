// The parts of the machine that are the same for both back ends: start and exit, the clock as the
// programs see it, video memory and the DAC, I/O ports, the interrupt controllers, the console
// with its BIOS keyboard buffer, the mouse, the environment and the two memories.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/backends/backend.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keymap.h"
#include "platform/net/session.h"
#include "platform/pc/platform.h"
#include "platform/backends/sound_output.h"
#include "platform/pc/text_font.h"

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

// Video
uint16_t currentMode = 3;
uint8_t graphics[64000];
uint8_t text[textColumns * textRows * 2];
uint8_t dac[768];
uint8_t dacWriteIndex = 0, dacReadIndex = 0, dacWriteComponent = 0, dacReadComponent = 0;
bool retraceToggle = false;

// Ports and interrupts
struct PortDevice {
    uint16_t first, last;
    PortReader reader;
    PortWriter writer;
};
std::vector<PortDevice> devices;
InterruptHandler vectors[256] = {};
uint8_t picMask[2] = {0, 0};
uint8_t keyboardLatch = 0;
int interruptsDisabled = 0;
std::vector<int> pendingIrqs;

// Console
uint8_t cursorColumn = 0, cursorRow = 0;
std::deque<uint16_t> biosBuffer;  // scan code << 8 | character, as the BIOS keeps them
int pendingExtended = -1;         // the scan code that the next readKey returns
bool shiftDown[2] = {false, false}, ctrlDown = false, altDown = false, biosPrefix = false;
bool lastCharOverridable = false;

// Mouse
bool mousePresent = true;
int mouseX = 0, mouseY = 0;
int mouseButtons = 0;      // what the driver reports now
int mouseButtonsHeld = 0;  // buttons pressed in this tick whose release waits for the next

// Keys: who holds each KeyCode (a bit per source), and the releases held over to the next tick.
uint8_t keyHolders[256] = {};
uint64_t keyPressTick[256] = {};
std::vector<uint8_t> heldOverReleases;
uint64_t heldOverTick = 0;

// Memory
size_t heapCapacity = 560 * 1024;
size_t heapUsed = 0;
struct HeapBlock {
    void* pointer;
    size_t size;
};
std::vector<HeapBlock> heapBlocks;
size_t heapMarkIndex = 0;

bool xmsInstalled = true;
size_t xmsCapacityKb = 15360;
size_t xmsUsedKb = 0;
std::map<uint16_t, std::vector<uint8_t>> xmsHandles;
uint16_t nextXmsHandle = 1;

void biosKeyboardHandler();
void setDefaultDac();
void clearTextPage();

void onSignal(int) { breakRequested = true; }

// Code that runs without startMachine (a unit test) gets a headless machine.
Backend& machine() {
    if (!backend) {
        setDefaultDac();
        clearTextPage();
        if (!vectors[9]) vectors[9] = biosKeyboardHandler;
        headless = true;
        backend.reset(makeHeadlessBackend());
    }
    return *backend;
}

}  // namespace

Backend& detail::currentBackend() { return machine(); }

namespace {

// Hands the pages a block about to be written lies on to the kernel in one call: on this machine
// a page taken by a fault costs about 2.4 us and one handed over this way about 1.5 us, and the
// start-up writes some 170 such pages (the sound bank, the arena, the frame, the menu's copy, the
// graphics page). The pages are the block's own or those of a neighbour in the same mapping, and
// a page that is there already stays as it is. A kernel without the call refuses it, and the
// pages come by faults as before.
void takePagesForWriting(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(start) & ~(page - 1);
    const uintptr_t end = (uintptr_t(start) + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

void checkBreak() {
    if (breakRequested && !exiting) exitProgram(0);
}

// The attribute colours of the text mode go through these DAC entries (the attribute controller's
// default mapping).
const uint8_t textDacIndex[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void setDefaultDac() {
    // The EGA-compatible colours of the first 64 entries: rgbRGB bits, then a grey ramp.
    for (int i = 0; i < 64; ++i) {
        auto level = [&](int hi, int lo) { return uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21); };
        dac[i * 3 + 0] = level(2, 5);
        dac[i * 3 + 1] = level(1, 4);
        dac[i * 3 + 2] = level(0, 3);
    }
    for (int i = 64; i < 256; ++i) dac[i * 3] = dac[i * 3 + 1] = dac[i * 3 + 2] = uint8_t((i - 64) * 63 / 191);
}

void clearTextPage() {
    for (int i = 0; i < textColumns * textRows; ++i) {
        text[i * 2] = ' ';
        text[i * 2 + 1] = 7;
    }
}

void echo(uint8_t c) {
    std::string s = c == '\n' ? std::string("\n") : cp437ToUtf8(c);
    fwrite(s.data(), 1, s.size(), stdout);
}

// ---- BIOS keyboard: scan codes to characters, US layout ----

void pushBios(uint8_t scan, uint8_t character) {
    if (biosBuffer.size() >= 15) return;  // the BIOS beeps and drops the key
    biosBuffer.push_back(uint16_t(scan << 8 | character));
}

void biosKeyboardHandler() {
    const uint8_t byte = inPort(0x60);
    if (byte == 0xE0) {
        biosPrefix = true;
        return;
    }
    const bool prefixed = biosPrefix;
    biosPrefix = false;
    const uint8_t scan = byte & 0x7F;
    const bool make = !(byte & 0x80);
    lastCharOverridable = false;
    switch (scan) {
        case 0x2A: if (!prefixed) shiftDown[0] = make; return;
        case 0x36: shiftDown[1] = make; return;
        case 0x1D: ctrlDown = make; return;
        case 0x38: altDown = make; return;
        case 0x3A: case 0x45: case 0x46: return;
        default: break;
    }
    if (!make) return;
    if (prefixed) {
        if (scan == 0x1C) pushBios(0xE0, '\r');
        else if (scan == 0x35) pushBios(0xE0, '/');
        else pushBios(scan, 0);
        return;
    }
    if (altDown) {
        pushBios(scan, 0);
        return;
    }
    if (scan < keymapSize && usPlainChars[scan] != 0) {
        char c = (shiftDown[0] || shiftDown[1]) ? usShiftChars[scan] : usPlainChars[scan];
        if (ctrlDown && c >= 'a' && c <= 'z') c = char(c - 'a' + 1);
        else if (ctrlDown && c >= 'A' && c <= 'Z') c = char(c - 'A' + 1);
        pushBios(scan, uint8_t(c));
        lastCharOverridable = c >= 32 && !ctrlDown;
        return;
    }
    if (scan >= 0x47 && scan <= 0x53) {
        static const char pad[] = "789-456+1230.";
        pushBios(scan, uint8_t(pad[scan - 0x47]));
        return;
    }
    pushBios(scan, 0);  // function keys and the rest: extended
}

void deliverKeyByte(uint8_t byte) {
    keyboardLatch = byte;
    if ((picMask[0] & 0x02) == 0 && vectors[9]) vectors[9]();
}

void sendKey(uint8_t keyCode, bool down) {
    if (keyCode >= 0x74) {
        deliverKeyByte(0xE0);
        deliverKeyByte(uint8_t(((keyCode - 0x58) & 0x7F) | (down ? 0 : 0x80)));
    } else {
        deliverKeyByte(uint8_t((keyCode & 0x7F) | (down ? 0 : 0x80)));
    }
}

// A key or button pressed and released between two looks of the program would never be seen
// held, so such a release waits for the next tick; this delivers those of earlier ticks.
void deliverHeldOver() {
    if (tickCounter == heldOverTick) return;
    heldOverTick = tickCounter;
    mouseButtonsHeld = 0;
    if (heldOverReleases.empty()) return;
    const std::vector<uint8_t> releases = std::move(heldOverReleases);
    heldOverReleases.clear();
    for (uint8_t code : releases)
        if (net::sessionActive() ? !net::keyHeld(code) : keyHolders[code] == 0) sendKey(code, false);
}

void dacPortWrite(uint16_t port, uint8_t value) {
    if (port == 0x3C7) {
        dacReadIndex = value;
        dacReadComponent = 0;
    } else if (port == 0x3C8) {
        dacWriteIndex = value;
        dacWriteComponent = 0;
    } else if (port == 0x3C9) {
        dac[dacWriteIndex * 3 + dacWriteComponent] = value & 63;
        if (++dacWriteComponent == 3) {
            dacWriteComponent = 0;
            ++dacWriteIndex;
        }
    }
}

uint8_t dacPortRead(uint16_t port) {
    if (port == 0x3C9) {
        const uint8_t v = dac[dacReadIndex * 3 + dacReadComponent];
        if (++dacReadComponent == 3) {
            dacReadComponent = 0;
            ++dacReadIndex;
        }
        return v;
    }
    if (port == 0x3DA) {
        // Alternates so that a loop polling for the retrace edge always finishes.
        retraceToggle = !retraceToggle;
        return retraceToggle ? 0x08 : 0x00;
    }
    if (port == 0x3C8) return dacWriteIndex;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// The settings that a guest of an online session takes from the host are read again after it.
static void readMemorySettings() {
    heapCapacity = size_t(numberSetting("GRUBO_CONV_KB", 560, 640)) * 1024;
    xmsInstalled = !settingIs("GRUBO_XMS_KB", "none");
    if (xmsInstalled) xmsCapacityKb = size_t(numberSetting("GRUBO_XMS_KB", 15360, 65535, "none or "));
}

void startMachine(int argc, char** argv) {
    arguments.clear();
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    headless = numberSetting("GRUBO_HEADLESS", 0, 1) == 1;
    setMasterVolume(int(numberSetting("GRUBO_VOLUME", defaultVolume, 100)));
    readMemorySettings();
    mousePresent = !settingIs("GRUBO_MOUSE", "none");
    if (mousePresent && !settingIs("GRUBO_MOUSE", "")) settingError("GRUBO_MOUSE", "none");
    setDefaultDac();
    clearTextPage();
    vectors[9] = biosKeyboardHandler;
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    removeStaleTemporaryFiles();
    const char* script = getenv("GRUBO_SCRIPT");
    // The window is titled after the program, so the editor's says "grubolev".
    std::string title = argc > 0 && argv[0] ? argv[0] : "grubo";
    title = title.substr(title.find_last_of('/') + 1);
    if (headless) backend.reset(makeHeadlessBackend());
    else if (script && *script) backend.reset(makeWatchedScript(makeSdlBackend(title.c_str())));
    else backend.reset(makeSdlBackend(title.c_str()));
    // A recording's head holds the files the run starts from, so it is written before any is read;
    // online, once the session has given them (startOnlineSession).
    std::string error;
    if (!net::takeSessionOptions(arguments, sessionOptions, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        exitProgram(1);
    }
    if (sessionOptions.role == net::SessionOptions::none) recording();
}

bool settingIs(const char* name, const char* value) {
    const char* v = getenv(name);
    return strcmp(v ? v : "", value) == 0;
}

void settingError(const char* name, const std::string& expected) {
    const char* v = getenv(name);
    fflush(stdout);
    fprintf(stderr, "%s=%s: expected %s\n", name, v ? v : "", expected.c_str());
    // 64: the user's mistake (2 is already the runtime's "file not found").
    exitProgram(64);
}

uint64_t numberSetting(const char* name, uint64_t fallback, uint64_t max, const char* alternatives) {
    const char* v = getenv(name);
    if (!v || !*v) return fallback;
    bool digitsOnly = true;
    for (const char* c = v; *c; ++c) digitsOnly &= *c >= '0' && *c <= '9';
    errno = 0;
    const unsigned long long n = digitsOnly && strlen(v) <= 20 ? strtoull(v, nullptr, 10) : 0;
    if (!digitsOnly || errno == ERANGE || n > max)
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
}

const std::vector<std::string>& commandLine() { return arguments; }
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
    if (currentMode != 3) setVideoMode(3);
    fflush(stdout);
    soundOutputClose();
    if (backend) backend->shutdown();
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

// ---- video ----

void setVideoMode(uint16_t mode) {
    currentMode = mode;
    setDefaultDac();
    if (mode == 0x13) {
        takePagesForWriting(graphics, sizeof graphics);
        memset(graphics, 0, sizeof graphics);
    } else {
        clearTextPage();
        cursorColumn = cursorRow = 0;
    }
    if (backend) backend->modeChanged();
}

uint16_t videoMode() { return currentMode; }
uint8_t* graphicsPage() { return graphics; }
uint8_t* textPage() { return text; }

void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    dac[index * 3] = red & 63;
    dac[index * 3 + 1] = green & 63;
    dac[index * 3 + 2] = blue & 63;
}

void getDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    red = dac[index * 3];
    green = dac[index * 3 + 1];
    blue = dac[index * 3 + 2];
}

namespace detail {

bool screenChangedSinceLastLook() {
    static uint16_t shownMode = 0xFFFF;
    static uint8_t shownPage[sizeof graphics], shownDac[sizeof dac];
    const uint8_t* page = currentMode == 0x13 ? graphics : text;
    const size_t bytes = currentMode == 0x13 ? sizeof graphics : sizeof text;
    if (shownMode == currentMode && memcmp(shownPage, page, bytes) == 0 && memcmp(shownDac, dac, sizeof dac) == 0)
        return false;
    shownMode = currentMode;
    memcpy(shownPage, page, bytes);
    memcpy(shownDac, dac, sizeof dac);
    return true;
}

void renderScreen(uint32_t* pixels, int& width, int& height) {
    auto rgb = [](const uint8_t* e) {
        auto c = [](uint8_t v) { return uint32_t(v & 63) * 255 / 63; };
        return c(e[0]) << 16 | c(e[1]) << 8 | c(e[2]);
    };
    if (currentMode == 0x13) {
        width = 320;
        height = 200;
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i) lut[i] = rgb(&dac[i * 3]);
        for (int i = 0; i < 64000; ++i) pixels[i] = lut[graphics[i]];
        return;
    }
    width = textColumns * textCellWidth;
    height = textRows * textCellHeight;
    for (int row = 0; row < textRows; ++row)
        for (int col = 0; col < textColumns; ++col) {
            const uint8_t* cell = &text[(row * textColumns + col) * 2];
            const uint32_t fg = rgb(&dac[textDacIndex[cell[1] & 15] * 3]);
            const uint32_t bg = rgb(&dac[textDacIndex[(cell[1] >> 4) & 7] * 3]);
            const uint8_t* glyph = textGlyph(cell[0]);
            for (int y = 0; y < textCellHeight; ++y) {
                uint32_t* out = &pixels[(row * textCellHeight + y) * width + col * textCellWidth];
                for (int x = 0; x < textCellWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
}

}  // namespace detail

// ---- ports and interrupts ----

uint8_t inPort(uint16_t port) {
    for (const PortDevice& d : devices)
        if (port >= d.first && port <= d.last && d.reader) return d.reader(port);
    switch (port) {
        case 0x60: return keyboardLatch;
        case 0x21: return picMask[0];
        case 0xA1: return picMask[1];
        case 0x3C7: case 0x3C8: case 0x3C9: case 0x3DA: return dacPortRead(port);
        default: return 0xFF;
    }
}

void outPort(uint16_t port, uint8_t value) {
    for (const PortDevice& d : devices)
        if (port >= d.first && port <= d.last && d.writer) {
            d.writer(port, value);
            return;
        }
    switch (port) {
        case 0x21: picMask[0] = value; break;
        case 0xA1: picMask[1] = value; break;
        case 0x20: case 0xA0: break;  // end of interrupt: nothing is held back here
        case 0x3C7: case 0x3C8: case 0x3C9: dacPortWrite(port, value); break;
        default: break;
    }
}

void addPortDevice(uint16_t firstPort, uint16_t lastPort, PortReader reader, PortWriter writer) {
    devices.push_back({firstPort, lastPort, reader, writer});
}

InterruptHandler getInterruptVector(uint8_t vector) { return vectors[vector]; }
void setInterruptVector(uint8_t vector, InterruptHandler handler) { vectors[vector] = handler; }

void raiseIrq(int irq) {
    if (irq < 0 || irq > 15) return;
    if (irq < 8) {
        if (picMask[0] & (1 << irq)) return;
    } else if ((picMask[0] & 0x04) || (picMask[1] & (1 << (irq - 8)))) {
        return;
    }
    const uint8_t vector = irq < 8 ? uint8_t(8 + irq) : uint8_t(0x70 + irq - 8);
    if (vectors[vector]) vectors[vector]();
}

// Masking only holds back what the main flow itself would raise; the sound card's interrupt comes
// from its own thread and keeps to the lock-free rules of the mixer instead.
void disableInterrupts() { ++interruptsDisabled; }
void enableInterrupts() {
    if (interruptsDisabled > 0) --interruptsDisabled;
}

// ---- console ----

void putTextCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    if (column >= textColumns || row >= textRows) return;
    text[(row * textColumns + column) * 2] = character;
    text[(row * textColumns + column) * 2 + 1] = attribute;
    echo(character);
}

void setCursor(uint8_t column, uint8_t row) {
    cursorColumn = column < textColumns ? column : textColumns - 1;
    cursorRow = row < textRows ? row : textRows - 1;
}

void getCursor(uint8_t& column, uint8_t& row) {
    column = cursorColumn;
    row = cursorRow;
}

void scrollWindowUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right) {
    if (bottom >= textRows) bottom = textRows - 1;
    if (right >= textColumns) right = textColumns - 1;
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int n = (lines == 0 || lines >= height) ? height : lines;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            uint8_t* cell = &text[(r * textColumns + c) * 2];
            if (r + n <= bottom) {
                const uint8_t* from = &text[((r + n) * textColumns + c) * 2];
                cell[0] = from[0];
                cell[1] = from[1];
            } else {
                cell[0] = ' ';
                cell[1] = attribute;
            }
        }
}

void consoleWrite(const std::string& s) {
    for (unsigned char c : s) {
        if (c == '\n') {
            cursorColumn = 0;
            if (++cursorRow >= textRows) {
                scrollWindowUp(1, 7, 0, 0, textRows - 1, textColumns - 1);
                cursorRow = textRows - 1;
            }
            echo('\n');
            continue;
        }
        if (c == '\r') {
            cursorColumn = 0;
            continue;
        }
        text[(cursorRow * textColumns + cursorColumn) * 2] = c;
        echo(c);
        if (++cursorColumn >= textColumns) {
            cursorColumn = 0;
            if (++cursorRow >= textRows) {
                scrollWindowUp(1, 7, 0, 0, textRows - 1, textColumns - 1);
                cursorRow = textRows - 1;
            }
        }
    }
    fflush(stdout);
}

bool keyPressed() {
    checkBreak();
    machine().poll();
    return pendingExtended >= 0 || !biosBuffer.empty();
}

uint8_t readKey() {
    if (pendingExtended >= 0) {
        const uint8_t scan = uint8_t(pendingExtended);
        pendingExtended = -1;
        return scan;
    }
    machine().poll();
    while (biosBuffer.empty()) idle();
    const uint16_t word = biosBuffer.front();
    biosBuffer.pop_front();
    const uint8_t character = word & 0xFF;
    if (character == 0 || character == 0xE0) {
        if (character == 0xE0 && (word >> 8) == 0xE0) return '\r';
        pendingExtended = word >> 8;
        return 0;
    }
    return character;
}

namespace detail {

void stopIfBreakRequested() { checkBreak(); }

void keyEvent(uint8_t keyCode, bool down, KeySource source) {
    machine();  // the BIOS handler is in place before the first key arrives
    deliverHeldOver();
    const uint8_t bit = uint8_t(1u << source);
    const uint8_t before = keyHolders[keyCode];
    keyHolders[keyCode] = down ? uint8_t(before | bit) : uint8_t(before & ~bit);
    // A key is down while any source holds it: only the first hold makes and the last release
    // breaks. A held key's repeat (the same source again) makes again, as the keyboard does.
    if (down ? (before & ~bit) != 0 : (before & bit) == 0 || keyHolders[keyCode] != 0) return;
    // Online, the key joins this side's stream and comes back merged with the other side's.
    if (net::sessionOpen()) net::localKey(keyCode, down);
    else deliverKey(keyCode, down);
}

void deliverKey(uint8_t keyCode, bool down) {
    if (recording()) recordLine(std::to_string(tickCounter) + (down ? " press " : " release ") +
                                std::to_string(keyCode));
    if (down) {
        keyPressTick[keyCode] = tickCounter;
        sendKey(keyCode, true);
    } else if (keyPressTick[keyCode] == tickCounter) {
        heldOverReleases.push_back(keyCode);
    } else {
        sendKey(keyCode, false);
    }
}

void mouseEvent(int x, int y, int buttons) {
    // The game never reads the mouse; online it is not part of the shared stream.
    if (net::sessionOpen()) return;
    machine();
    deliverHeldOver();
    if (x == mouseX && y == mouseY && buttons == mouseButtons) return;
    if (recording())
        recordLine(std::to_string(tickCounter) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(buttons));
    mouseButtonsHeld |= buttons & ~mouseButtons;
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
}

void releaseKeysOf(KeySource source) {
    for (int code = 1; code < 256; ++code)
        if (keyHolders[code] & (1u << source)) keyEvent(uint8_t(code), false, source);
}

void overrideLastConsoleChar(uint8_t character) {
    if (net::sessionOpen()) net::localCharacter(character);
    else applyConsoleCharacter(character);
}

void applyConsoleCharacter(uint8_t character) {
    if (!lastCharOverridable || biosBuffer.empty() || character == 0) return;
    uint16_t& word = biosBuffer.back();
    word = uint16_t((word & 0xFF00) | character);
    lastCharOverridable = false;
}

}  // namespace detail

// ---- mouse ----

bool mouseReset() { return mousePresent; }

void mouseRead(int16_t& x, int16_t& y, uint16_t& buttons) {
    machine().poll();
    deliverHeldOver();
    x = int16_t(mouseX);
    y = int16_t(mouseY);
    buttons = uint16_t(mouseButtons | mouseButtonsHeld);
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

// ---- conventional memory ----

// Blocks from this size on are written whole soon after they are taken (the frame, the menu's
// copy, the arena), so their pages are taken at once; the small ones come from calloc as ever.
constexpr size_t wholeBlockBytes = 32 * 1024;

void* heapAlloc(size_t bytes) {
    if (bytes > heapCapacity - heapUsed) return nullptr;
    void* p = nullptr;
    if (bytes >= wholeBlockBytes) {
        p = malloc(bytes);
        if (p) {
            takePagesForWriting(p, bytes);
            memset(p, 0, bytes);
        }
    } else {
        p = calloc(1, bytes ? bytes : 1);
    }
    if (!p) return nullptr;
    heapUsed += bytes;
    heapBlocks.push_back({p, bytes});
    return p;
}

size_t heapMaxAvail() { return heapCapacity - heapUsed; }

void heapMark() { heapMarkIndex = heapBlocks.size(); }

void heapRelease() {
    while (heapBlocks.size() > heapMarkIndex) {
        free(heapBlocks.back().pointer);
        heapUsed -= heapBlocks.back().size;
        heapBlocks.pop_back();
    }
}

// ---- extended memory ----

bool xmsPresent() { return xmsInstalled; }

uint16_t xmsFreeKb() { return xmsInstalled ? uint16_t(xmsCapacityKb - xmsUsedKb) : 0; }

uint16_t xmsAllocate(uint16_t kb) {
    if (!xmsInstalled || kb > xmsCapacityKb - xmsUsedKb || nextXmsHandle == 0) return 0;
    const uint16_t handle = nextXmsHandle++;
    xmsHandles[handle].assign(size_t(kb) * 1024, 0);
    xmsUsedKb += kb;
    return handle;
}

bool xmsResize(uint16_t handle, uint16_t kb) {
    auto it = xmsHandles.find(handle);
    if (it == xmsHandles.end()) return false;
    const size_t oldKb = it->second.size() / 1024;
    if (kb > oldKb && kb - oldKb > xmsCapacityKb - xmsUsedKb) return false;
    // A block that grows takes the address room of all the memory still free at once: the sound
    // bank grows its block thirty times, and each move to a larger allocation copied it and
    // touched fresh pages. Only the room is taken; pages come as they are written.
    const size_t growTo = size_t(kb) * 1024, oldSize = it->second.size();
    if (growTo > it->second.capacity()) it->second.reserve(size_t(oldKb + xmsCapacityKb - xmsUsedKb) * 1024);
    if (growTo > oldSize) takePagesForWriting(it->second.data() + oldSize, growTo - oldSize);
    it->second.resize(growTo, 0);
    xmsUsedKb = xmsUsedKb - oldKb + kb;
    return true;
}

bool xmsFree(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    if (it == xmsHandles.end()) return false;
    xmsUsedKb -= it->second.size() / 1024;
    xmsHandles.erase(it);
    return true;
}

uint8_t* xmsBlock(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    return it == xmsHandles.end() || it->second.empty() ? nullptr : it->second.data();
}

size_t xmsBlockSize(uint16_t handle) {
    auto it = xmsHandles.find(handle);
    return it == xmsHandles.end() ? 0 : it->second.size();
}

// ---- audio ----

void audioStart(uint32_t sampleRate, int bitsPerSample, int channels, AudioPull pull) {
    soundOutputStart(sampleRate, bitsPerSample, channels, pull);
}

void audioStop() { soundOutputStop(); }

// ---- pictures ----

void writeScreenshot(const std::string& fileName) {
    if (currentMode == 0x13) {
        writeIndexedPng(fileName, graphics, 320, 200, dac, 1);
        return;
    }
    static uint32_t pixels[maxScreenPixels];
    int w = 0, h = 0;
    renderScreen(pixels, w, h);
    // Reduce to an indexed picture: the screen never holds more than 256 distinct colours.
    std::vector<uint8_t> index(size_t(w) * h);
    std::vector<uint32_t> colours;
    std::map<uint32_t, uint8_t> lookup;
    for (int i = 0; i < w * h; ++i) {
        auto it = lookup.find(pixels[i]);
        if (it == lookup.end()) {
            const uint8_t n = uint8_t(colours.size() < 256 ? colours.size() : 255);
            if (colours.size() < 256) colours.push_back(pixels[i]);
            it = lookup.emplace(pixels[i], n).first;
        }
        index[i] = it->second;
    }
    uint8_t palette[768] = {};
    for (size_t i = 0; i < colours.size(); ++i) {
        palette[i * 3] = uint8_t(((colours[i] >> 16) & 255) * 63 / 255);
        palette[i * 3 + 1] = uint8_t(((colours[i] >> 8) & 255) * 63 / 255);
        palette[i * 3 + 2] = uint8_t((colours[i] & 255) * 63 / 255);
    }
    writeIndexedPng(fileName, index.data(), w, h, palette, 1);
}

}  // namespace platform
