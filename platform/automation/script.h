// platform/automation: input scripts and recordings, which stand in for a person at the keyboard.
// Called by the back ends (which play scripts) and the PC (which records); never by the game.
//
// Input scripts: one event per line, "TICK VERB ARGS", read by the headless back end and written
// by the recorder so that any session can be replayed exactly.
//
// A script is parsed one line at a time into small fixed-size events, so a script of millions of
// lines costs a few bytes an event and never a copy of its text. A new verb is a Kind, a branch in
// parseEvent (script.cpp) and a case where the headless back end applies it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/platform.h"

namespace platform::detail {

struct ScriptEvent {
    uint64_t tick = 0;
    TimeOfDay time{};       // clock
    uint32_t name = 0;      // shot: where its file name starts in Script::names
    uint16_t x = 0;         // mouse: 0..639; pad: the value (-32768..32767, as 16 bits)
    enum Kind : uint8_t { press, release, mouse, shot, clock, end, pad } kind = press;
    uint8_t keyCode = 0;    // press, release; pad: the control (platform/pads.h)
    uint8_t y = 0;          // mouse: 0..199; pad: the pad, 0 or 1
    uint8_t buttons = 0;    // mouse: bit 0 left, bit 1 right
    int16_t padValue() const { return int16_t(x); }
};

struct Script {
    std::vector<ScriptEvent> events;  // in tick order, events of one tick in file order
    std::string names;                // the file names of shots, each ended by a zero byte
    const char* fileName(const ScriptEvent& e) const { return names.c_str() + e.name; }
};

// The longest line a script may hold; a longer one is reported and skipped.
constexpr size_t maxScriptLine = 4096;

// Parses a script; lines that make no sense are reported on standard error with their number and
// skipped. "tap" and "type" become their presses and releases.
Script parseScript(std::string_view text, const std::string& sourceName);

// The same, reading the file line by line; false with the reason when it cannot be opened or is
// not a regular file (a FIFO or a device never holds the program).
bool readScript(const std::string& fileName, Script& script, std::string& why);

}  // namespace platform::detail
