// The state of a round in play, as the parts of the program have named it (keepInRoundState):
// kept whole in a snapshot, put back from one, and compared part by part. The rollback of online
// play and GRUBO_ROLLBACK_TEST keep a ring of these, one a tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/platform.h"

namespace platform::detail {

// A part kept through two functions, for what is not one piece of memory (a queue, a list).
using PartSaver = void (*)(std::vector<uint8_t>& into);
using PartRestorer = void (*)(const uint8_t* from, size_t bytes);
void keepInRoundState(const char* name, PartSaver save, PartRestorer restore);

// The names of the parts, in the order a snapshot keeps them.
std::vector<const char*> roundStatePartNames();

class RoundSnapshot {
public:
    // Keeps the present state of every part.
    void save();
    // Puts every part back as it was kept.
    void restore() const;
    // The name of the first part in which the two snapshots differ; null when they are equal.
    const char* firstDifference(const RoundSnapshot& other) const;
    bool empty() const { return ends_.empty(); }
    size_t bytes() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
    std::vector<size_t> ends_;  // where each part's bytes end in data_
};

}  // namespace platform::detail
