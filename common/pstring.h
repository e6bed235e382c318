// A string as the records and files keep it: a length byte, then room for N characters
// (code page 437). Characters beyond the length carry no meaning.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

template <int N>
struct PString {
    uint8_t length;
    char text[N];

    // The meaningful characters; a length byte beyond the room (from a broken file) reads as full.
    std::string str() const { return std::string(text, length > N ? N : length); }
    void set(const std::string& s) {
        length = static_cast<uint8_t>(s.size() > size_t(N) ? N : s.size());
        std::memcpy(text, s.data(), length);
        std::memset(text + length, 0, N - length);
    }
    bool empty() const { return length == 0; }
};
