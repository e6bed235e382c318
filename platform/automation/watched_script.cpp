// A script played in the window, to watch it: the window shows the picture, plays the sound and
// keeps the pace, while time of day, keys and the mouse come from the script exactly as headless,
// so the run is the same run to the byte. The person watching can only end it (Esc, or closing
// the window) or change the volume. The script's pads are virtual pads of the window's, whose
// changes go through the window's pad events in the tick the script names.
#include <memory>

#include "platform/backends/backend.h"

namespace platform::detail {
namespace {

class WatchedScript : public Backend {
public:
    WatchedScript(Backend* window, Backend* script) : window_(window), script_(script) {
        window_->ignoreUserInput();
        script_->sendScriptPadsTo(window_.get());
    }

    void tick() override {
        window_->tick();
        script_->poll();
    }
    void tickWithoutWait() override {
        window_->tickWithoutWait();
        script_->poll();
    }
    // Time passes at the window's pace; with the script used up the headless rule ends the run.
    void idle() override {
        if (script_->inputUsedUp()) script_->idle();
        tick();
    }
    bool inputUsedUp() override { return script_->inputUsedUp(); }
    void poll() override {
        window_->poll();
        script_->poll();
    }
    TimeOfDay timeOfDay() override { return script_->timeOfDay(); }
    void speakerStart(uint32_t rate) override { window_->speakerStart(rate); }
    void speakerPlay(const int16_t* samples, size_t count) override { window_->speakerPlay(samples, count); }
    void modeChanged() override { window_->modeChanged(); }
    void setTitle(const std::string& title) override { window_->setTitle(title); }
    void showNotice(const std::string& text, double seconds) override { window_->showNotice(text, seconds); }
    void showStatus(const std::string& text, double seconds) override { window_->showStatus(text, seconds); }
    void rumblePad(int pad) override { window_->rumblePad(pad); }
    // Online the window keeps the pace, so it is the window's count that starts afresh after a
    // wait or steps back to keep in step with the other side.
    void restartPacing(uint32_t microseconds) override { window_->restartPacing(microseconds); }
    void delayPacing(uint32_t microseconds) override { window_->delayPacing(microseconds); }
    void shutdown() override { window_->shutdown(); }

private:
    std::unique_ptr<Backend> window_, script_;
};

}  // namespace

Backend* makeWatchedScript(Backend* window) { return new WatchedScript(window, makeHeadlessBackend()); }

}  // namespace platform::detail
