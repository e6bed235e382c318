// Recording heads: a recording may come from anywhere, so any bytes read as one either give a head
// whose files can only be written inside the scratch directory, or are refused; a head that is
// read back from its own text is the same head.
#include "fuzz/fuzz_support.h"
#include "platform/automation/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startMachine();
    fuzz::writeFile("recording.txt", data, size);
    platform::RecordingHead head;
    std::string error;
    if (!platform::readRecordingHead("recording.txt", head, error)) {
        if (error.empty()) __builtin_trap();  // refused without a reason
        return 0;
    }
    for (const platform::RunFile& f : head.files)
        if (!platform::isPlainRunFileName(f.name)) __builtin_trap();  // a name that leaves the directory
    const std::string text = platform::formatRecordingHead(head);
    fuzz::writeFile("again.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    platform::RecordingHead again;
    if (!platform::readRecordingHead("again.txt", again, error) || again.arguments != head.arguments ||
        again.environment != head.environment || again.files.size() != head.files.size())
        __builtin_trap();
    for (size_t i = 0; i < head.files.size(); ++i)
        if (again.files[i].name != head.files[i].name || again.files[i].contents != head.files[i].contents)
            __builtin_trap();
    return 0;
}
