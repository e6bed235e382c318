// The machine in a web page: the page (page.js) shows the frames on its canvas, turns the
// browser's keys, mouse and gamepads into events this back end takes in, and plays the speakers'
// samples from a short queue in an AudioWorklet. The programs' loops block as they do natively;
// the waits in tick, idle and poll return to the browser (ASYNCIFY) and come back, so the page
// stays alive. It stands where the window back end stands natively (makeSdlBackend).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/backends/pads.h"
#include "platform/backends/sound_output.h"
#include "platform/pc/cp437.h"

// What the page offers this side (page.js, the object gruboPage).
EM_JS(void, pageShowFrame, (const uint8_t* rgba, int width, int height), {
    gruboPage.showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// The next input event into out[0..3]; its kind, 0 when none is left.
EM_JS(int, pageNextEvent, (int* out), { return gruboPage.nextEvent(HEAP32, out >> 2); });
EM_JS(char*, pagePadName, (int pad), {
    const name = gruboPage.padName(pad);
    const bytes = lengthBytesUTF8(name) + 1;
    const text = _malloc(bytes);
    stringToUTF8(name, text, bytes);
    return text;
});
EM_JS(void, pageSpeakerStart, (int rate), { gruboPage.speakerStart(rate); });
EM_JS(void, pageSpeakerPlay, (const int16_t* samples, int count), {
    gruboPage.speakerPlay(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
});
EM_JS(void, pageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, pageTicks, (double tick, double computeMs), { gruboPage.ticksDone(tick, computeMs); });
EM_JS(void, pageShutdown, (), { gruboPage.programEnds(); });
EM_JS(void, pageNotice, (const char* text, double seconds), { gruboPage.notice(UTF8ToString(text), seconds); });
EM_JS(void, pageRumble, (int pad), { gruboPage.rumble(pad); });

namespace platform::detail {
namespace {

// The page's events, as page.js numbers them.
enum PageEvent {
    noEvent = 0,
    keyDown = 1,      // key code, repeat
    keyUp = 2,        // key code
    character = 3,    // code point of the character the key just pressed gives
    mouseMoved = 4,   // x 0..639, y 0..199
    mouseButton = 5,  // bit (1 left, 2 right), down
    padPlugged = 6,   // pad
    padUnplugged = 7, // pad
    padControl = 8,   // pad, control, value
    volumeKey = 9,    // direction (-1 or 1)
};

class WebBackend : public Backend {
public:
    explicit WebBackend(const char* title) {
        pageSetTitle(title);
        next_ = lastYield_ = emscripten_get_now();
    }

    void tick() override {
        ++tickCounter;
        if (scripted_) {
            // A script runs on the virtual clock: as fast as the page goes, back to the browser
            // now and then so that it shows the picture and stays responsive. Looking at the
            // clock and the events costs, so that is every few ticks.
            if (shownOnce_ && tickCounter % scriptedLookEvery != 0) return;
            pump();
            if (!shownOnce_ || emscripten_get_now() - lastYield_ > scriptedSlice) yieldToPage(0);
            return;
        }
        const double period = 1000.0 / 70;
        next_ += period;
        const double now = emscripten_get_now();
        if (next_ < now - period * 4) next_ = now;  // fell far behind: start counting afresh
        present();
        yieldToPage(next_ - now);
        pump();
    }

    void tickWithoutWait() override {
        ++tickCounter;
        pump();
        const double now = emscripten_get_now();
        if (now - lastYield_ >= 1000.0 / 70) {
            if (!scripted_) present();
            yieldToPage(0);
        }
        next_ = emscripten_get_now();
    }

    void idle() override { tick(); }

    void poll() override {
        pump();
        // A program that only polls gets the browser's attention now and then all the same.
        if (emscripten_get_now() - lastYield_ > 1000.0 / 70) {
            if (!scripted_) present();
            yieldToPage(0);
        }
    }

    TimeOfDay timeOfDay() override { return hostTimeOfDay(); }

    void speakerStart(uint32_t rate) override { pageSpeakerStart(int(rate)); }
    void speakerPlay(const int16_t* samples, size_t count) override {
        if (!scripted_) pageSpeakerPlay(samples, int(count));
    }

    // Over the picture the page has its bar, which says the notices and the states for a while.
    void showNotice(const std::string& text, double seconds) override { pageNotice(text.c_str(), seconds); }
    void showStatus(const std::string& text, double seconds) override { pageNotice(text.c_str(), seconds); }
    void rumblePad(int pad) override {
        if (rumble_ && !scripted_) pageRumble(pad);
    }

    void ignoreUserInput() override { scripted_ = true; }
    void setTitle(const std::string& title) override { pageSetTitle(title.c_str()); }
    void restartPacing(uint32_t microseconds) override { next_ = emscripten_get_now() + microseconds / 1000.0; }
    void delayPacing(uint32_t microseconds) override { next_ += microseconds / 1000.0; }

    void shutdown() override {
        present();
        pageTicks(double(tickCounter), computeMs());
        pageShutdown();
    }

private:
    // A script's run hands the browser back at least this often (ms).
    static constexpr double scriptedSlice = 30;
    static constexpr uint64_t scriptedLookEvery = 8;

    double computeMs() const { return emscripten_get_now() - started_ - waitedMs_; }

    void present() {
        int width = 0, height = 0;
        renderScreen(screen_.data(), width, height);
        for (int i = 0; i < width * height; ++i) {
            const uint32_t p = screen_[size_t(i)];
            rgba_[size_t(i)] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
        }
        pageShowFrame(reinterpret_cast<const uint8_t*>(rgba_.data()), width, height);
        shownOnce_ = true;
    }

    void yieldToPage(double milliseconds) {
        if (scripted_) present();
        pageTicks(double(tickCounter), computeMs());
        const double before = emscripten_get_now();
        emscripten_sleep(milliseconds > 0 ? unsigned(std::lround(milliseconds)) : 0);
        lastYield_ = emscripten_get_now();
        waitedMs_ += lastYield_ - before;
        pageTicks(double(tickCounter), computeMs());
    }

    // Said on standard error and in the page's bar, as the window says it over its picture.
    void announce(const std::string& text) {
        fprintf(stderr, "%s\n", text.c_str());
        pageNotice(text.c_str(), 3);
    }

    void pump() {
        int e[4];
        while (const int kind = pageNextEvent(e)) {
            if (scripted_) {
                // Keys of the person watching a script no longer reach the program; Esc ends the run.
                if (kind == keyDown && e[0] == 1) exitProgram(0);
                if (kind == volumeKey) setMasterVolume(masterVolume() + e[0] * volumeStep);
                continue;
            }
            switch (kind) {
                case keyDown: keyEvent(uint8_t(e[0]), true); break;
                case keyUp: keyEvent(uint8_t(e[0]), false); break;
                case character: overrideLastConsoleChar(unicodeToCp437(uint32_t(e[0]))); break;
                case mouseMoved:
                    mouseX_ = e[0];
                    mouseY_ = e[1];
                    mouseEvent(mouseX_, mouseY_, mouseButtons_);
                    break;
                case mouseButton:
                    mouseButtons_ = e[1] ? (mouseButtons_ | e[0]) : (mouseButtons_ & ~e[0]);
                    mouseEvent(mouseX_, mouseY_, mouseButtons_);
                    break;
                case padPlugged: {
                    char* name = pagePadName(e[0]);
                    padNames_[e[0] & 1] = name;
                    free(name);
                    padConnected(e[0], padNames_[e[0] & 1]);
                    announce("Pad " + std::to_string(e[0] + 1) + " connected: " + padNames_[e[0] & 1]);
                    break;
                }
                case padUnplugged:
                    padDisconnected(e[0]);
                    announce("Pad " + std::to_string(e[0] + 1) + " disconnected: " + padNames_[e[0] & 1]);
                    break;
                case padControl: padChange(e[0], e[1], e[2]); break;
                case volumeKey: setMasterVolume(masterVolume() + e[0] * volumeStep); break;
                default: break;
            }
        }
    }

    std::vector<uint32_t> screen_ = std::vector<uint32_t>(maxScreenPixels);
    std::vector<uint32_t> rgba_ = std::vector<uint32_t>(maxScreenPixels);
    const double started_ = emscripten_get_now();
    double next_ = 0, lastYield_ = 0, waitedMs_ = 0;
    int mouseX_ = 0, mouseY_ = 0, mouseButtons_ = 0;
    std::string padNames_[maxPads];
    bool scripted_ = false, shownOnce_ = false;
    const bool rumble_ = numberSetting("GRUBO_RUMBLE", 1, 1) == 1;
};

}  // namespace

Backend* makeSdlBackend(const char* title) { return new WebBackend(title); }

}  // namespace platform::detail
