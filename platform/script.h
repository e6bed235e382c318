// Input scripts: one event per line, "TICK VERB ARGS", read by the headless back end and written
// by the recorder so that any session can be replayed exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::detail {

struct ScriptEvent {
    enum Kind { press, release, mouse, shot, clock } kind;
    uint64_t tick;
    int keyCode = 0;
    int x = 0, y = 0, buttons = 0;
    std::string fileName;
    TimeOfDay time{};
};

// Parses a script; lines that make no sense are reported on standard error with their number and
// skipped. "tap" and "type" become their presses and releases. The result is in tick order, events
// of one tick in file order.
std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& sourceName);

}  // namespace platform::detail
