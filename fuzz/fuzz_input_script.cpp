// Input scripts: any text parsed as GRUBO_SCRIPT is; lines that make no sense are skipped with a
// word on standard error, the rest come out in tick order.
#include "fuzz/fuzz_support.h"
#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto events = platform::detail::parseScript(text, "fuzz");
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].tick < events[i - 1].tick) __builtin_trap();  // out of order
    return 0;
}
