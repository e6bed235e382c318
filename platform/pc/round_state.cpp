#include "platform/pc/round_state.h"

#include <cstring>

namespace platform {

namespace {

struct Part {
    const char* name;
    void* start;                    // plain memory: start and bytes
    size_t bytes;
    MemoryPlace (*place)();         // memory found at the time
    detail::PartSaver save;         // or kept through functions
    detail::PartRestorer restore;
};

// Filled by the parts' start-up code, before main: constructed on first use.
std::vector<Part>& parts() {
    static std::vector<Part> all;
    return all;
}

void add(const Part& part) {
    // A part named twice (two files naming one shared table) is kept once.
    for (const Part& p : parts())
        if (p.start && p.start == part.start) return;
    parts().push_back(part);
}

MemoryPlace placeOf(const Part& p) { return p.place ? p.place() : MemoryPlace{p.start, p.bytes}; }

}  // namespace

void keepInRoundState(const char* name, void* start, size_t bytes) { add({name, start, bytes, nullptr, nullptr, nullptr}); }

void keepInRoundState(const char* name, MemoryPlace (*place)()) { add({name, nullptr, 0, place, nullptr, nullptr}); }

namespace detail {

void keepInRoundState(const char* name, PartSaver save, PartRestorer restore) {
    add({name, nullptr, 0, nullptr, save, restore});
}

std::vector<const char*> roundStatePartNames() {
    std::vector<const char*> names;
    for (const Part& p : parts()) names.push_back(p.name);
    return names;
}

void RoundSnapshot::save() {
    data_.clear();
    ends_.clear();
    for (const Part& p : parts()) {
        if (p.save) {
            p.save(data_);
        } else {
            const MemoryPlace m = placeOf(p);
            if (m.start && m.bytes) {
                const size_t at = data_.size();
                data_.resize(at + m.bytes);
                std::memcpy(data_.data() + at, m.start, m.bytes);
            }
        }
        ends_.push_back(data_.size());
    }
}

void RoundSnapshot::restore() const {
    const std::vector<Part>& all = parts();
    size_t begin = 0;
    for (size_t i = 0; i < all.size() && i < ends_.size(); ++i) {
        const Part& p = all[i];
        const size_t bytes = ends_[i] - begin;
        if (p.restore) {
            p.restore(data_.data() + begin, bytes);
        } else {
            // A block that moved or changed size since is left alone: it is not the one kept.
            const MemoryPlace m = placeOf(p);
            if (m.start && m.bytes == bytes) std::memcpy(m.start, data_.data() + begin, bytes);
        }
        begin = ends_[i];
    }
}

const char* RoundSnapshot::firstDifference(const RoundSnapshot& other) const {
    const std::vector<Part>& all = parts();
    size_t begin = 0, otherBegin = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i >= ends_.size() || i >= other.ends_.size()) return all[i].name;
        const size_t bytes = ends_[i] - begin, otherBytes = other.ends_[i] - otherBegin;
        if (bytes != otherBytes || std::memcmp(data_.data() + begin, other.data_.data() + otherBegin, bytes) != 0)
            return all[i].name;
        begin = ends_[i];
        otherBegin = other.ends_[i];
    }
    return nullptr;
}

}  // namespace detail
}  // namespace platform
