// Reading and writing the bytes of a network packet. Everything a packet says is read through
// PacketReader: each read checks its position and size against the packet's length, and after the
// first read that does not fit every later read fails too, so a caller reads a whole message and
// then asks ok() once. A short or malformed packet is dropped whole; a buffer is never cast to a
// struct. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

class PacketReader {
public:
    PacketReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    // A string of at most maxLength bytes, preceded by its length (16 bits).
    std::string text(size_t maxLength);
    // A block of at most maxLength bytes, preceded by its length (32 bits).
    std::string block(size_t maxLength);

    // Marks the packet malformed (a value out of its range).
    void fail() { ok_ = false; }
    // Every read so far fitted.
    bool ok() const { return ok_; }
    // Every read fitted and nothing is left over.
    bool finished() const { return ok_ && position_ == size_; }
    size_t remaining() const { return ok_ ? size_ - position_ : 0; }
    // The first read that failed wanted more bytes than the packet has (not a value out of range).
    bool cutShort() const { return cutShort_; }

private:
    // True when count more bytes can be read; fails the packet otherwise.
    bool take(size_t count);

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool ok_ = true;
    bool cutShort_ = false;
};

class PacketWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void text(const std::string& s);
    void block(const std::string& b);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace platform::net
