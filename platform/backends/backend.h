// platform/backends: the window (sdl/), headless (headless/) and web page (web/) back ends,
// behind this interface that the PC's parts call; a back end hands its input to the PC through
// the detail functions below and never calls the game.
//
// What the two back ends (window and headless) provide to the common machine code. Everything
// else of the machine (ports, interrupts, console, memory, files) is the same for both.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/backends/pads.h"
#include "platform/pc/platform.h"

namespace platform::detail {

class Backend {
public:
    virtual ~Backend() = default;
    // One tick of the 70 Hz clock passes: show the page, deliver what input is due.
    virtual void tick() = 0;
    // A tick without the wait (headless: the same as tick).
    virtual void tickWithoutWait() { tick(); }
    // The program waits for input; headless jumps to the next event.
    virtual void idle() = 0;
    // True when no scripted input will ever arrive again (headless only).
    virtual bool inputUsedUp() { return false; }
    // Delivers input that is due now, without letting time pass.
    virtual void poll() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    // The speakers: a stream of signed 16-bit mono samples at the rate, played as they come
    // (the window's audio device; headless has none).
    virtual void speakerStart(uint32_t rate) {}
    virtual void speakerPlay(const int16_t* samples, size_t count) {}
    // The video mode changed (the window shows the other page).
    virtual void modeChanged() {}
    virtual void shutdown() {}
    // The input comes from a script (a window showing it): keys and the mouse of the person
    // watching no longer reach the program, except Esc, which ends the run.
    virtual void ignoreUserInput() {}
    // The window's title (online play says there when it waits for the other side).
    virtual void setTitle(const std::string& title) {}
    // A line of text over the window's picture for that many seconds (0 takes it away), never
    // drawn into the game's page (see SdlPicture::showNotice); headless shows nothing.
    virtual void showNotice(const std::string& text, double seconds) {}
    // The state of an online session over the window's picture, in a box of its own (see
    // SdlPicture::showStatus): for seconds or, at 0, until the next status; "" takes it away.
    virtual void showStatus(const std::string& text, double seconds = 0) {}
    // A pad rumbles a moment (the window, where the pad can; headless has no pads of its own).
    virtual void rumblePad(int pad) {}
    // An input script's pad line (headless: to the pads at once). The window plays it on a
    // virtual pad of its own, so a script watched in the window goes SDL's way of a real pad.
    virtual void scriptPad(int pad, int control, int value) { padChange(pad, control, value); }
    // The script's pad lines go to that window's scriptPad (headless; see makeWatchedScript).
    virtual void sendScriptPadsTo(Backend* window) {}
    // Online, scripted input is taken this many ticks before its tick, so that it takes effect
    // on both sides at the tick the script names (headless only).
    virtual void setInputLead(uint64_t ticks) {}
    // Online, a side that had to wait for the other starts its 70 Hz count afresh, the next tick a
    // tick and this long from now, instead of hurrying to catch up (the window; headless paces
    // itself).
    virtual void restartPacing(uint32_t microseconds) {}
    // The next tick comes that much later than it would have.
    virtual void delayPacing(uint32_t microseconds) {}
};

// The host's own time of day, for the back ends that run on the real clock.
inline TimeOfDay hostTimeOfDay() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm local;
    localtime_r(&tv.tv_sec, &local);
    return {uint8_t(local.tm_hour), uint8_t(local.tm_min), uint8_t(local.tm_sec), uint8_t(tv.tv_usec / 10000)};
}

Backend* makeHeadlessBackend();
// The window showing a run whose input comes from GRUBO_SCRIPT; takes the window over.
Backend* makeWatchedScript(Backend* window);
// The back end in use (a headless one for code that runs without startMachine).
Backend& currentBackend();
// The window back end; its window carries the title. It lives in a module loaded on the first
// call, whose one entry point makes it.
Backend* makeSdlBackend(const char* title);
constexpr const char* windowModuleName = "grubo-window.so";
constexpr const char* windowModuleEntry = "gruboMakeWindowBackend";
using WindowModuleEntry = Backend* (*)(const char* title);

// True while a round of an offline game is in play (the window, losing focus, opens its Esc menu).
bool offlineRoundInPlay();

// State shared between the machine and its back ends.
extern uint64_t tickCounter;

// What holds a key down: the keyboard, or a gamepad (firstPad + the pad's number, 0 or 1).
enum KeySource : uint8_t { keyboardSource = 0, firstPadSource = 1 };

// A key of the PC keyboard changes: the make or break bytes of its KeyCode (codes above 0x73 are
// sent after the 0xE0 prefix) go one at a time to the keyboard interrupt. A key is down while any
// source holds it. A release in the tick of its press is held over to the next tick, so that the
// program sees the key held once.
void keyEvent(uint8_t keyCode, bool down, KeySource source = keyboardSource);

// Releases every key the source holds (a pad unplugged).
void releaseKeysOf(KeySource source);

// The mouse moves or its buttons change (x 0..639, y 0..199, bit 0 left, bit 1 right). A button
// pressed and released within one tick reads as pressed until the next tick.
void mouseEvent(int x, int y, int buttons);
// The same key change applied to this machine now, after the sources are merged (online: the
// events of the shared stream).
void deliverKey(uint8_t keyCode, bool down);

// The character a key gives to the console, replacing what the BIOS would have worked out from the
// key alone (the window back end knows the host's keyboard layout).
void overrideLastConsoleChar(uint8_t character);
void applyConsoleCharacter(uint8_t character);

// Writes a picture of a graphics page (64000 bytes) through a colour table (768 bytes of 6-bit
// red, green, blue) as a PNG file: a tick's picture kept from earlier (online play).
bool writeGraphicsPicture(const std::string& fileName, const uint8_t* page, const uint8_t* dac, bool keepExisting);

// Renders the screen as shown now into 0xRRGGBB pixels: the graphics page through the DAC at
// 320 x 200, or the text page at 640 x 400. Returns the width and height.
void renderScreen(uint32_t* pixels, int& width, int& height);
// True when the page shown, its mode or the palette changed since the last call.
bool screenChangedSinceLastLook();
constexpr int maxScreenPixels = 640 * 400;

// Ends the program through the exit chain (code 0) when Ctrl+C or SIGTERM came; for loops that wait
// outside the ticks (online play waiting for the other side).
void stopIfBreakRequested();
// From now on Ctrl+C and SIGTERM ask for that end; a wait in a system call returns at once then.
// startMachine calls it, and a replay before it lays out its files.
void catchBreakSignals();

// The recorder of GRUBO_RECORD: every input event and clock read, stamped with its tick.
void recordLine(const std::string& line);
bool recording();

std::string formatTime(const TimeOfDay& t);
bool parseTime(const std::string& text, TimeOfDay& t);

}  // namespace platform::detail
