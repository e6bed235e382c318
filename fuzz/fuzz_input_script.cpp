// Input scripts: any text parsed as GRUBO_SCRIPT is; lines that make no sense are skipped with a
// word on standard error, the rest come out in tick order. The file reader and the text reader
// give the same events.
#include "fuzz/fuzz_support.h"
#include "platform/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto script = platform::detail::parseScript(text, "fuzz");
    const auto& events = script.events;
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].tick < events[i - 1].tick) __builtin_trap();  // out of order
    for (const auto& e : events)
        if (e.kind == platform::detail::ScriptEvent::shot &&
            (e.name >= script.names.size() || !*script.fileName(e)))
            __builtin_trap();  // a shot without its file name
    fuzz::startMachine();
    fuzz::writeFile("script.txt", data, size);
    platform::detail::Script fromFile;
    std::string why;
    if (!platform::detail::readScript("script.txt", fromFile, why) || fromFile.events.size() != events.size() ||
        fromFile.names != script.names)
        __builtin_trap();
    for (size_t i = 0; i < events.size(); ++i)
        if (fromFile.events[i].tick != events[i].tick || fromFile.events[i].kind != events[i].kind ||
            fromFile.events[i].keyCode != events[i].keyCode)
            __builtin_trap();
    return 0;
}
