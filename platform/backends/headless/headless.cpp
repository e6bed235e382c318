// The headless machine: no window and no audio device. Time is a virtual 70 Hz clock, input comes
// from an input script, pictures and sound go to files. The same script and settings always give
// the same run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/backend.h"
#include "platform/host/files_directory.h"
#include "platform/backends/pads.h"
#include "platform/automation/recording.h"
#include "platform/automation/script.h"

namespace platform::detail {
namespace {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() {
        const char* clock = getenv("GRUBO_CLOCK");
        if (clock && *clock && !parseTime(clock, start_)) settingError("GRUBO_CLOCK", "HH:MM:SS.CC");
        maxTicks_ = numberSetting("GRUBO_MAX_TICKS", maxTicks_, UINT64_MAX);
        const char* script = getenv("GRUBO_SCRIPT");
        scripted_ = script && *script;
        if (scripted_) {
            Script parsed;
            std::string why;
            if (!readScript(script, parsed, why)) {
                settingError("GRUBO_SCRIPT", "an input script that can be read (" + why + ")");
            } else {
                // Recorded clock reads are answered when the program reads the clock; the rest is
                // input. Both keep their order.
                std::vector<ScriptEvent>& all = parsed.events;
                size_t kept = 0;
                for (const ScriptEvent& e : all) {
                    if (e.kind == ScriptEvent::clock) clocks_.push_back(e);
                    else all[kept++] = e;
                }
                all.resize(kept);
                events_ = std::move(all);
                shotNames_ = std::move(parsed.names);
            }
        }
    }

    void tick() override {
        ++tickCounter;
        if (tickCounter > maxTicks_) {
            fprintf(stderr, "GRUBO_MAX_TICKS reached after %llu ticks\n", (unsigned long long)maxTicks_);
            exitProgram(124);
        }
        deliverDue();
    }

    void idle() override {
        if (deliverDue()) return;
        const size_t i = next_;
        if (i >= events_.size()) {
            fflush(stdout);
            fprintf(stderr, "input script used up while the program waits for input (tick %llu)\n",
                    (unsigned long long)tickCounter);
            exitProgram(124);
        }
        const uint64_t target = events_[i].tick > tickCounter ? events_[i].tick : tickCounter + 1;
        if (target > maxTicks_) {
            tickCounter = maxTicks_;
            tick();
        }
        tickCounter = target;
        deliverDue();
    }

    void poll() override { deliverDue(); }

    // Only a run driven by a script can use it up; code that drives the game itself (a unit test)
    // sets the keys directly and is never stopped here.
    bool inputUsedUp() override { return scripted_ && next_ >= events_.size(); }

    TimeOfDay timeOfDay() override {
        // A recorded clock read that is due replaces the virtual clock from here on.
        // One recorded read answers one read of the program.
        if (nextClock_ < clocks_.size() && clocks_[nextClock_].tick <= tickCounter)
            setClock(clocks_[nextClock_++].time);
        const uint64_t hundredths = base_ + (tickCounter - baseTick_) * 100 / 70;
        const uint64_t day = hundredths % (24ull * 3600 * 100);
        return {uint8_t(day / 360000), uint8_t(day / 6000 % 60), uint8_t(day / 100 % 60), uint8_t(day % 100)};
    }

    void setInputLead(uint64_t ticks) override { lead_ = ticks; }

    void sendScriptPadsTo(Backend* window) override { padTarget_ = window; }

private:
    void setClock(const TimeOfDay& t) {
        base_ = ((uint64_t(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
        baseTick_ = tickCounter;
    }

    // Delivers the input events due by now. Online, input is taken the input delay early, while
    // pictures are still shot at their own tick.
    bool deliverDue() {
        bool any = false;
        // Shots that input taken early went past come at their own tick, also once the lead has
        // come down to 0 (a round's play online).
        for (; nextShot_ < next_ && events_[nextShot_].tick <= tickCounter; ++nextShot_)
            if (events_[nextShot_].kind == ScriptEvent::shot) apply(events_[nextShot_]);
        if (lead_ == 0) {
            if (nextShot_ < next_) return any;  // the next shot, and all after it, are still to come
            while (next_ < events_.size() && events_[next_].tick <= tickCounter) any |= apply(events_[next_++]);
            nextShot_ = next_;
            return any;
        }
        for (; next_ < events_.size() && events_[next_].tick <= tickCounter + lead_; ++next_)
            if (events_[next_].kind != ScriptEvent::shot) any |= apply(events_[next_]);
        for (; nextShot_ < events_.size() && events_[nextShot_].tick <= tickCounter; ++nextShot_)
            if (events_[nextShot_].kind == ScriptEvent::shot) apply(events_[nextShot_]);
        return any;
    }

    bool apply(const ScriptEvent& e) {
        switch (e.kind) {
            case ScriptEvent::press: keyEvent(uint8_t(e.keyCode), true); return true;
            case ScriptEvent::release: keyEvent(uint8_t(e.keyCode), false); return true;
            case ScriptEvent::mouse: mouseEvent(e.x, e.y, e.buttons); return true;
            case ScriptEvent::pad:
                if (padTarget_) padTarget_->scriptPad(e.y, e.keyCode, e.padValue());
                else padChange(e.y, e.keyCode, e.padValue());
                return true;
            case ScriptEvent::shot: writeScriptShot(shotNames_.c_str() + e.name); return false;
            case ScriptEvent::clock: return false;
            case ScriptEvent::end: exitProgram(0);  // where the recorded run ended
        }
        return false;
    }

    bool scripted_ = false;
    std::vector<ScriptEvent> events_, clocks_;
    std::string shotNames_;
    Backend* padTarget_ = nullptr;
    size_t next_ = 0, nextClock_ = 0, nextShot_ = 0;
    uint64_t lead_ = 0;
    uint64_t maxTicks_ = 10000000;
    TimeOfDay start_{0, 0, 0, 0};
    uint64_t base_ = 0, baseTick_ = 0;

public:
    void startClock() { setClock(start_); }
};

}  // namespace

Backend* makeHeadlessBackend() {
    auto* b = new HeadlessBackend();
    b->startClock();
    return b;
}

}  // namespace platform::detail
