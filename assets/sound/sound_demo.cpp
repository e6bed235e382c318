// Plays sounds of the bank through the real sound start-up, card and mixer, on a schedule of
// 70 Hz ticks, so the whole path can be heard or, headless with GRUBO_WAV, measured.
//
//   sound_demo EVENT...        run in the directory that holds GRUBO.SND
//
// EVENT is TICK:SOUND (play once, tagged with its number), TICK:SOUND:loop, TICK:SOUND:stop
// (stop the tag), or TICK:end (the last tick). Without events every sound plays once, one after
// the other, 112 ticks (1.6 s) apart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/sound/sound.h"
#include "platform/pc/platform.h"

namespace {

struct Event {
    long tick;
    int sound;  // 0: end
    enum { play, loop, stop } what;
};

bool parse(const std::string& text, Event& e) {
    const size_t a = text.find(':');
    if (a == std::string::npos) return false;
    e.tick = std::strtol(text.substr(0, a).c_str(), nullptr, 10);
    const std::string rest = text.substr(a + 1);
    if (rest == "end") {
        e.sound = 0;
        return true;
    }
    const size_t b = rest.find(':');
    e.sound = std::atoi(rest.substr(0, b).c_str());
    e.what = Event::play;
    if (b != std::string::npos) {
        const std::string how = rest.substr(b + 1);
        if (how == "loop") e.what = Event::loop;
        else if (how == "stop") e.what = Event::stop;
        else return false;
    }
    return e.sound >= 1 && e.sound <= soundCount;
}

}  // namespace

int main(int argc, char** argv) {
    platform::startMachine(argc, argv);
    std::vector<Event> events;
    for (const std::string& a : platform::commandLine()) {
        Event e{};
        if (!parse(a, e)) {
            std::fprintf(stderr, "bad event %s\n", a.c_str());
            return 2;
        }
        events.push_back(e);
    }
    if (events.empty()) {
        for (int n = 1; n <= soundCount; ++n) events.push_back({10 + 112 * (n - 1), n, Event::play});
        events.push_back({10 + 112 * soundCount, 0, Event::play});
    }
    soundResetState();
    soundStartup();
    long last = 0;
    for (const Event& e : events) last = std::max(last, e.tick);
    for (long tick = 0; tick <= last; ++tick) {
        for (const Event& e : events) {
            if (e.tick != tick || e.sound == 0 || !soundEnabled) continue;
            const uint8_t tag = uint8_t(e.sound);
            if (e.what == Event::stop) stopSound(tag);
            else playSound(soundTable[e.sound], tag, e.what == Event::loop);
        }
        platform::waitRetrace();
    }
    soundShutdown();
    platform::exitProgram(0);
}
