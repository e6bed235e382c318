/*
 * Turns script text into a Script: events in tick order plus one string of shot names that the
 * events refer to by offset. parseScript takes text already in memory and readScript takes a file
 * in chunks; both cut it into lines and give each to a ScriptParser, either to line() or, when it
 * is too long, to overlongLine(). The parser gathers events as lines come, and finish() puts them
 * in order and hands them over, so it comes last and once. A refused line is reported with its
 * number and reading goes on. formatTime and parseTime are the two directions of the clock text.
 */
#include "platform/automation/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/backend.h"
#include "platform/pc/keymap.h"
#include "platform/backends/pads.h"

namespace platform::detail {
namespace {

// The word is copied because strtoll needs a terminated string. A sign is accepted, and a number
// too large for long long comes out as its nearest limit, so callers check or clamp the range
// themselves.
bool parseNumber(std::string_view s, long long& out) {
    if (s.empty() || s.size() > 30) return false;
    const std::string digits(s);
    char* end = nullptr;
    out = strtoll(digits.c_str(), &end, 10);
    return *end == 0;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of the line from position at (empty at the end).
std::string_view nextWord(std::string_view line, size_t& at) {
    while (at < line.size() && isBlank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    return line.substr(start, at - start);
}

// Turns lines into events, keeping only what each event needs.
class ScriptParser {
public:
    explicit ScriptParser(const std::string& sourceName) : sourceName_(sourceName) {}

    void line(std::string_view text) {
        // Counted before any return, so that comments, blank lines and head lines keep the
        // reported numbers in step with the file.
        ++lineNumber_;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        size_t at = 0;
        const std::string_view tickText = nextWord(text, at);
        if (tickText.empty() || tickText[0] == '#') return;
        // The head of a recording (what the run starts from) is for --replay, not for the events.
        if (tickText == "arg" || tickText == "env" || tickText == "bank" || tickText == "file" || tickText == "data")
            return;
        long long tick;
        if (!parseNumber(tickText, tick) || tick < 0) return complain("no tick");
        ScriptEvent e{};
        e.tick = uint64_t(tick);
        const std::string_view verb = nextWord(text, at);
        if (verb == "type") {
            // The text runs to the end of the line, after one separating space.
            return typeText(e.tick, at < text.size() ? text.substr(at + 1) : std::string_view());
        }
        // Missing words stay empty, which the number and name checks refuse; words after the third
        // are ignored.
        std::string_view args[3];
        for (std::string_view& a : args) a = nextWord(text, at);
        parseEvent(verb, args, e);
    }

    // A line longer than a script may hold.
    void overlongLine() {
        ++lineNumber_;
        complain("line too long");
    }

    Script finish() {
        // Recorded scripts come in order already; only a hand-made one needs sorting.
        auto byTick = [](const ScriptEvent& x, const ScriptEvent& y) { return x.tick < y.tick; };
        // A tap alone can break the order: "10 tap 30" followed by "10 press 31" gives ticks 10,
        // 11, 10. The sort must be stable, since events of one tick are to stay in file order.
        if (!std::is_sorted(script_.events.begin(), script_.events.end(), byTick))
            std::stable_sort(script_.events.begin(), script_.events.end(), byTick);
        script_.events.shrink_to_fit();
        return std::move(script_);
    }

private:
    void complain(const char* why) const {
        fprintf(stderr, "%s:%d: %s, line skipped\n", sourceName_.c_str(), lineNumber_, why);
    }

    void add(ScriptEvent::Kind kind, uint64_t tick, int keyCode) {
        ScriptEvent k{};
        k.kind = kind;
        k.tick = tick;
        k.keyCode = uint8_t(keyCode);
        script_.events.push_back(k);
    }

    // Each character takes one tick: typed at 100, the first is pressed at 100 and released at
    // 101, where the second is pressed. The release is added before that next press, so a doubled
    // letter comes as two keystrokes. A character without a key takes no tick.
    void typeText(uint64_t tick, std::string_view chars) {
        for (const char ch : chars) {
            uint8_t scan;
            bool shift;
            if (!charToKey(uint8_t(ch), scan, shift)) {
                complain("a character no key types");
                continue;
            }
            // Shift (42) goes down before the key and comes up after it, so the key is struck with
            // shift held.
            if (shift) add(ScriptEvent::press, tick, 42);
            add(ScriptEvent::press, tick, scan);
            add(ScriptEvent::release, tick + 1, scan);
            if (shift) add(ScriptEvent::release, tick + 1, 42);
            ++tick;
        }
    }

    // One event of a verb and its arguments (up to three words).
    void parseEvent(std::string_view verb, const std::string_view (&a)[3], ScriptEvent& e) {
        long long n1 = 0, n2 = 0, n3 = 0;
        if (verb == "press" || verb == "release" || verb == "tap") {
            if (!parseNumber(a[0], n1) || n1 < 1 || n1 > 255) return complain("bad key code");
            e.keyCode = uint8_t(n1);
            // Only the press is added here; e then becomes the release one tick later and is added
            // by the push at the end.
            if (verb == "tap") {
                e.kind = ScriptEvent::press;
                script_.events.push_back(e);
                e.kind = ScriptEvent::release;
                e.tick += 1;
            } else {
                e.kind = verb == "press" ? ScriptEvent::press : ScriptEvent::release;
            }
        } else if (verb == "mouse") {
            if (!parseNumber(a[0], n1) || !parseNumber(a[1], n2) || !parseNumber(a[2], n3))
                return complain("bad mouse event");
            // Positions outside the screen are clamped, not refused: x 700 becomes 639. Of the
            // buttons only bits 0 and 1 are kept.
            e.kind = ScriptEvent::mouse;
            e.x = uint16_t(std::clamp(n1, 0LL, 639LL));
            e.y = uint8_t(std::clamp(n2, 0LL, 199LL));
            e.buttons = uint8_t(n3 & 3);
        } else if (verb == "pad") {
            // pad INDEX CONTROL VALUE, with SDL's names of the controls.
            const int control = padControlByName(a[1]);
            if (!parseNumber(a[0], n1) || n1 < 0 || n1 >= maxPads || control < 0 || !parseNumber(a[2], n3))
                return complain("bad pad event");
            e.kind = ScriptEvent::pad;
            e.y = uint8_t(n1);
            e.keyCode = uint8_t(control);
            // The signed value travels as its 16 bits: -5 is stored as 65531 and padValue() gives
            // -5 again.
            e.x = uint16_t(int16_t(std::clamp(n3, -32768LL, 32767LL)));
        } else if (verb == "shot") {
            // The names are kept as C strings: one holding a zero byte would name another file.
            if (a[0].empty() || a[0].find('\0') != std::string_view::npos) return complain("shot needs a file name");
            e.kind = ScriptEvent::shot;
            // The offset is taken before the name is appended: after "a.png" at 0, the next name
            // starts at 6, past the zero byte.
            e.name = uint32_t(script_.names.size());
            script_.names.append(a[0]);
            script_.names.push_back(0);
        } else if (verb == "end") {
            e.kind = ScriptEvent::end;
        } else if (verb == "clock") {
            if (!parseTime(std::string(a[0]), e.time)) return complain("bad clock");
            e.kind = ScriptEvent::clock;
        } else {
            return complain("unknown verb");
        }
        script_.events.push_back(e);
    }

    // A reference, so the name passed in must outlive the parser.
    const std::string& sourceName_;
    int lineNumber_ = 0;
    Script script_;
};

}  // namespace

std::string formatTime(const TimeOfDay& t) {
    char buf[32];
    snprintf(buf, sizeof buf, "%02u:%02u:%02u.%02u", t.hours, t.minutes, t.seconds, t.hundredths);
    return buf;
}

// t is written only when the whole text is accepted.
bool parseTime(const std::string& text, TimeOfDay& t) {
    // Digits and the separators only: scanf's numbers would also take a sign or blanks.
    if (text.empty() || text.find_first_not_of("0123456789:.") != std::string::npos) return false;
    unsigned h, m, s, c;
    char tail;
    // The count must be exactly 4: a fifth conversion means something follows the hundredths.
    // These are a plain number, so "12:00:00.5" is 5 hundredths, not 50.
    if (sscanf(text.c_str(), "%u:%u:%u.%u%c", &h, &m, &s, &c, &tail) != 4) return false;
    if (h > 23 || m > 59 || s > 59 || c > 99) return false;
    t = {uint8_t(h), uint8_t(m), uint8_t(s), uint8_t(c)};
    return true;
}

Script parseScript(std::string_view text, const std::string& sourceName) {
    ScriptParser parser(sourceName);
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // Without a newline nl is npos, and substr then takes all that remains.
        const std::string_view line = text.substr(0, nl);
        if (line.size() > maxScriptLine) parser.overlongLine();
        else parser.line(line);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    return parser.finish();
}

bool readScript(const std::string& fileName, Script& script, std::string& why) {
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer. The type is then checked on the
    // open descriptor, so it is that of the file actually read.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = fd < 0 ? strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        return false;
    }
    ScriptParser parser(fileName);
    // One line at a time; what a line holds beyond the longest a script may have is read past
    // without keeping it.
    std::string line;
    bool overlong = false;
    auto endLine = [&] {
        if (overlong) parser.overlongLine();
        else parser.line(line);
        line.clear();
        overlong = false;
    };
    // Static, which keeps 64 KB off the stack but means two threads cannot read scripts at the
    // same time.
    static char chunk[65536];
    for (;;) {
        // However long the file, Ctrl+C and SIGTERM end the reading.
        stopIfBreakRequested();
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        const size_t n = size_t(got);
        for (size_t i = 0; i < n;) {
            const auto* nl = static_cast<const char*>(memchr(chunk + i, '\n', n - i));
            // A line cut by the end of the chunk stays in line, and the next chunk continues it.
            const size_t end = nl ? size_t(nl - chunk) : n;
            if (!overlong) {
                line.append(chunk + i, end - i);
                if (line.size() > maxScriptLine) {
                    overlong = true;
                    line.clear();
                }
            }
            if (nl) endLine();
            i = end + 1;
        }
    }
    // The last line may lack its newline; a file ending in one adds no extra empty line.
    if (overlong || !line.empty()) endLine();
    ::close(fd);
    // Assigned only here, so a failed read leaves the caller's script as it was.
    script = parser.finish();
    return true;
}

}  // namespace platform::detail
