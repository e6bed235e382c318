// Packets of an online session, as a hostile other side could send them: the reader takes a
// packet whole or drops it, never reads outside it, and what it takes is within the limits and
// writes back to the same bytes. A setup it takes names only files of the files directory.
#include "fuzz/fuzz_support.h"
#include "platform/net/messages.h"
#include "platform/net/starting_files.h"

using namespace platform::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Message m;
    if (!decodeMessage(data, size, m)) return 0;
    const std::vector<uint8_t> again = encodeMessage(m);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    if (m.type == MessageType::setup) {
        std::string why;
        if (acceptableSetup(m.setup, why))
            for (const platform::RunFile& f : m.setup.files)
                if (f.name.find('/') != std::string::npos || f.name[0] == '.' || f.contents.size() > maxFileSize)
                    __builtin_trap();
    }
    for (const auto& tick : m.input.ticks)
        if (tick.size() > maxEventsPerTick) __builtin_trap();
    return 0;
}
