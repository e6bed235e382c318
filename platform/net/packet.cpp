/*
 * Reads and writes the little-endian fields of a packet. Each read asks take for its bytes first;
 * after one failure every later read gives zero or an empty string, so callers may check once at
 * the end.
 */
#include "platform/net/packet.h"

namespace platform::net {

bool PacketReader::take(size_t count) {
    // Subtracting keeps a huge count from wrapping, as position_ + count could. cutShort_ is set
    // only if nothing failed earlier.
    if (!ok_ || count > size_ - position_) {
        if (ok_) cutShort_ = true;
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t PacketReader::u8() {
    if (!take(1)) return 0;
    return data_[position_++];
}

uint16_t PacketReader::u16() {
    if (!take(2)) return 0;
    const uint16_t v = uint16_t(data_[position_] | data_[position_ + 1] << 8);
    position_ += 2;
    return v;
}

uint32_t PacketReader::u32() {
    // A separate statement fixes the order; the operands of | may be evaluated in either.
    const uint32_t low = u16();
    return low | uint32_t(u16()) << 16;
}

uint64_t PacketReader::u64() {
    const uint64_t low = u32();
    return low | uint64_t(u32()) << 32;
}

std::string PacketReader::text(size_t maxLength) {
    const size_t length = u16();
    // Failing before take makes an overlong length count as out of range, not cut short.
    if (length > maxLength) fail();
    if (!take(length)) return {};
    std::string s(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return s;
}

std::string PacketReader::block(size_t maxLength) {
    const size_t length = u32();
    if (length > maxLength) fail();
    if (!take(length)) return {};
    std::string b(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return b;
}

void PacketWriter::u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void PacketWriter::u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
}

void PacketWriter::u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void PacketWriter::text(const std::string& s) {
    const size_t length = s.size() < 0xFFFF ? s.size() : 0xFFFF;
    u16(uint16_t(length));
    bytes_.insert(bytes_.end(), s.begin(), s.begin() + std::ptrdiff_t(length));
}

void PacketWriter::block(const std::string& b) {
    // Four bytes, since a 176400-byte file exceeds 65535.
    u32(uint32_t(b.size()));
    bytes_.insert(bytes_.end(), b.begin(), b.end());
}

}  // namespace platform::net
