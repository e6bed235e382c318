/*
 * Turns the text of an input script into a list of key, mouse, screenshot and clock events sorted
 * by tick, and appends lines to a session recording. Parsing keeps no state between calls: each
 * line yields its events or a complaint, and the sort comes last. Recording rests on one file
 * shared by its functions, opened the first time anyone asks whether a recording is running and
 * closed by an exit hook.
 */
#include "platform/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/backend.h"
#include "platform/keymap.h"

namespace platform::detail {
namespace {

// The whole string must be a decimal number: "12x" fails because end stops at the x. The empty
// string needs its own test, since strtoll would leave end at the terminator and it would pass as
// 0.
bool parseNumber(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = strtoll(s.c_str(), &end, 10);
    return *end == 0;
}

FILE* recordFile = nullptr;
// Stays true after closeRecording, so a line arriving later is dropped and does not reopen and
// truncate the file.
bool recordTried = false;

void closeRecording() {
    if (recordFile) fclose(recordFile);
    recordFile = nullptr;
}

}  // namespace

std::string formatTime(const TimeOfDay& t) {
    char buf[32];
    snprintf(buf, sizeof buf, "%02u:%02u:%02u.%02u", t.hours, t.minutes, t.seconds, t.hundredths);
    return buf;
}

bool parseTime(const std::string& text, TimeOfDay& t) {
    unsigned h, m, s, c;
    char tail;
    // Four conversions mean a full match; a fifth means something follows the time, as in
    // "12:30:00.50x". The last field is a count of hundredths, so ".5" is 5 of them, not 50.
    if (sscanf(text.c_str(), "%u:%u:%u.%u%c", &h, &m, &s, &c, &tail) != 4) return false;
    // Checked before the narrowing to 8 bits, where 256 would turn into 0. On failure t keeps its
    // old value.
    if (h > 23 || m > 59 || s > 59 || c > 99) return false;
    t = {uint8_t(h), uint8_t(m), uint8_t(s), uint8_t(c)};
    return true;
}

std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& sourceName) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto complain = [&](const char* why) {
        fprintf(stderr, "%s:%d: %s, line skipped\n", sourceName.c_str(), lineNumber, why);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string body = line;
        const size_t firstWord = body.find_first_not_of(" \t");
        if (firstWord == std::string::npos || body[firstWord] == '#') continue;
        std::istringstream words(body);
        std::string tickText, verb;
        words >> tickText >> verb;
        long long tick;
        if (!parseNumber(tickText, tick) || tick < 0) {
            complain("no tick");
            continue;
        }
        ScriptEvent e{};
        e.tick = uint64_t(tick);
        if (verb == "type") {
            // The text runs to the end of the line, after one separating space.
            const size_t at = body.find("type", body.find(tickText) + tickText.size());
            // Skips the four letters and the space: in "10 type hi" the verb is at 3 and the text
            // starts at 8. The size test covers a line ending right after the verb, where substr
            // would throw.
            std::string chars = at + 5 <= body.size() ? body.substr(at + 5) : std::string();
            uint64_t t = e.tick;
            for (unsigned char c : chars) {
                uint8_t scan;
                bool shift;
                if (!charToKey(c, scan, shift)) {
                    complain("a character no key types");
                    continue;
                }
                auto key = [](ScriptEvent::Kind kind, uint64_t at, int code) {
                    ScriptEvent k{};
                    k.kind = kind;
                    k.tick = at;
                    k.keyCode = code;
                    return k;
                };
                // Shift (42) goes down before its key and up after it. Each character starts one
                // tick after the last: for two keys typed from tick 10, the first is released and
                // the second pressed at 11, in that order.
                if (shift) events.push_back(key(ScriptEvent::press, t, 42));
                events.push_back(key(ScriptEvent::press, t, scan));
                events.push_back(key(ScriptEvent::release, t + 1, scan));
                if (shift) events.push_back(key(ScriptEvent::release, t + 1, 42));
                ++t;
            }
            continue;
        }
        std::string a, b, c;
        // Missing words stay empty, which the checks below reject. A file name ends at the first
        // blank.
        words >> a >> b >> c;
        long long n1 = 0, n2 = 0, n3 = 0;
        if (verb == "press" || verb == "release" || verb == "tap") {
            if (!parseNumber(a, n1) || n1 < 1 || n1 > 255) {
                complain("bad key code");
                continue;
            }
            e.keyCode = int(n1);
            // The press is added here; the shared push at the end of the loop adds the release,
            // one tick later.
            if (verb == "tap") {
                e.kind = ScriptEvent::press;
                events.push_back(e);
                e.kind = ScriptEvent::release;
                e.tick += 1;
            } else {
                e.kind = verb == "press" ? ScriptEvent::press : ScriptEvent::release;
            }
        } else if (verb == "mouse") {
            if (!parseNumber(a, n1) || !parseNumber(b, n2) || !parseNumber(c, n3)) {
                complain("bad mouse event");
                continue;
            }
            e.kind = ScriptEvent::mouse;
            // Clamped before narrowing to int, so a position off the screen lands on its edge: x
            // 700 becomes 639.
            e.x = int(std::clamp(n1, 0LL, 639LL));
            e.y = int(std::clamp(n2, 0LL, 199LL));
            e.buttons = int(n3 & 3);
        } else if (verb == "shot") {
            if (a.empty()) {
                complain("shot needs a file name");
                continue;
            }
            e.kind = ScriptEvent::shot;
            e.fileName = a;
        } else if (verb == "clock") {
            if (!parseTime(a, e.time)) {
                complain("bad clock");
                continue;
            }
            e.kind = ScriptEvent::clock;
        } else {
            complain("unknown verb");
            continue;
        }
        events.push_back(e);
    }
    // Needed because "tap" and "type" reach into later ticks: "5 tap 30" followed by "5 press 31"
    // puts the release at 6 after the second press. A stable sort keeps press and release order
    // within a tick.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.tick < y.tick; });
    return events;
}

// The environment is read once, on the first call. A failed open is not tried again, so its
// message appears once.
bool recording() {
    if (!recordTried) {
        recordTried = true;
        const char* name = getenv("GRUBO_RECORD");
        if (name && *name) {
            recordFile = fopen(name, "w");
            if (!recordFile) fprintf(stderr, "cannot write the recording %s\n", name);
            else {
                // The leading # makes parseScript skip this line on replay.
                fprintf(recordFile, "# recorded session: replay with GRUBO_HEADLESS=1 GRUBO_SCRIPT=<this file>\n");
                addExitHook(closeRecording);
            }
        }
    }
    return recordFile != nullptr;
}

void recordLine(const std::string& line) {
    if (!recording()) return;
    fprintf(recordFile, "%s\n", line.c_str());
    // Flushed line by line so that a crash leaves the recording up to that point.
    fflush(recordFile);
}

}  // namespace platform::detail
