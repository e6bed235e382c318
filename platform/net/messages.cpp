/*
 * Turns a Message into the bytes of one packet and back. encodeMessage writes the type byte and
 * hands the body to the writer for that type; decodeMessage mirrors this with the readers, which
 * must take the same fields in the same order, since nothing on the wire names them. A reader that
 * meets a value out of range marks the shared PacketReader as failed, and decodeMessage gives the
 * verdict once at the end. The writers check no limits, so callers have to stay within those of
 * messages.h.
 */
#include "platform/net/messages.h"

namespace platform::net {
namespace {

void writeHello(PacketWriter& w, const Hello& h) {
    w.u16(h.protocol);
    w.text(h.build);
    w.text(h.banks.graphics);
    w.text(h.banks.sound);
    w.text(h.code);
    w.u16(uint16_t(h.delay));
}

void readHello(PacketReader& r, Hello& h) {
    h.protocol = r.u16();
    h.build = r.text(maxTextLength);
    h.banks.graphics = r.text(maxTextLength);
    h.banks.sound = r.text(maxTextLength);
    h.code = r.text(maxTextLength);
    // No request (-1) arrives as 0xFFFF, which the cast turns back into -1; 0x0100 becomes 256 and
    // is refused below.
    h.delay = int16_t(r.u16());
    if (h.delay < -1 || h.delay > 255) r.fail();
}

void writeSetup(PacketWriter& w, const Setup& s) {
    w.u8(s.delay);
    w.u8(s.roundDelay);
    w.u16(s.roundTripMs);
    // Each list is a one-byte count followed by its entries, enough for the largest limit of the
    // three, 64 files.
    w.u8(uint8_t(s.arguments.size()));
    for (const std::string& a : s.arguments) w.text(a);
    w.u8(uint8_t(s.settings.size()));
    for (const Setting& e : s.settings) {
        w.text(e.name);
        w.u8(e.set ? 1 : 0);
        w.text(e.value);
    }
    w.u8(uint8_t(s.files.size()));
    for (const RunFile& f : s.files) {
        w.text(f.name);
        w.block(f.contents);
    }
    w.u64(s.token);
}

void readSetup(PacketReader& r, Setup& s) {
    s.delay = r.u8();
    if (s.delay == 0) r.fail();
    s.roundDelay = r.u8();
    if (s.roundDelay > s.delay) r.fail();
    s.roundTripMs = r.u16();
    const size_t arguments = r.u8();
    // A count over its limit fails the reader before the loop, whose r.ok() test then keeps it
    // from running at all. The other lists are guarded the same way.
    if (arguments > maxArguments) r.fail();
    for (size_t i = 0; i < arguments && r.ok(); ++i) s.arguments.push_back(r.text(maxTextLength));
    const size_t settings = r.u8();
    if (settings > maxSettings) r.fail();
    for (size_t i = 0; i < settings && r.ok(); ++i) {
        Setting e;
        e.name = r.text(maxTextLength);
        const uint8_t set = r.u8();
        if (set > 1) r.fail();
        e.set = set == 1;
        e.value = r.text(maxTextLength);
        s.settings.push_back(e);
    }
    const size_t files = r.u8();
    if (files > maxFiles) r.fail();
    // The limits on count and size alone would let 64 * 176400 = 11289600 bytes through. With the
    // sum held to 8388608, 47 files of the largest size pass (8290800) and a 48th fails.
    size_t total = 0;
    for (size_t i = 0; i < files && r.ok(); ++i) {
        RunFile f;
        f.name = r.text(maxTextLength);
        f.contents = r.block(maxFileSize);
        total += f.contents.size();
        if (total > maxFilesTotal) r.fail();
        s.files.push_back(std::move(f));
    }
    s.token = r.u64();
}

void writeInput(PacketWriter& w, const Input& in) {
    w.u32(in.ticksReceived);
    w.u32(in.hashesReceived);
    w.u32(in.clocksReceived);
    w.u32(in.firstTick);
    // Two bytes, because the 256 ticks a message may hold are one more than a byte can count. A
    // tick without events still takes its zero count, which keeps the later ticks at their right
    // numbers.
    w.u16(uint16_t(in.ticks.size()));
    for (const auto& tick : in.ticks) {
        w.u8(uint8_t(tick.size()));
        for (const WireEvent& e : tick) {
            w.u8(e.kind);
            w.u8(e.value);
        }
    }
    w.u32(in.firstHash);
    w.u8(uint8_t(in.hashes.size()));
    for (uint64_t h : in.hashes) w.u64(h);
    w.u32(in.firstClock);
    w.u8(uint8_t(in.clocks.size()));
    for (const ClockAnswer& c : in.clocks) {
        w.u8(c.hours);
        w.u8(c.minutes);
        w.u8(c.seconds);
        w.u8(c.hundredths);
    }
    w.u32(in.earliestUs);
}

// The key codes of the keyboard are 1..171.
bool validEvent(const WireEvent& e) {
    // A character may be any byte but 0; press and release share the key code range below.
    if (e.kind == WireEvent::character) return e.value != 0;
    return e.value >= 1 && e.value <= 171;
}

// Checks each value as it is read, and at the end that no stream runs past 32 bits: firstTick
// 0xFFFFFFFF with no ticks passes, with one tick it fails.
void readInput(PacketReader& r, Input& in) {
    in.ticksReceived = r.u32();
    in.hashesReceived = r.u32();
    in.clocksReceived = r.u32();
    in.firstTick = r.u32();
    const size_t ticks = r.u16();
    if (ticks > maxTicksPerMessage) r.fail();
    for (size_t t = 0; t < ticks && r.ok(); ++t) {
        const size_t count = r.u8();
        if (count > maxEventsPerTick) r.fail();
        std::vector<WireEvent> events;
        for (size_t i = 0; i < count && r.ok(); ++i) {
            const uint8_t kind = r.u8();
            const uint8_t value = r.u8();
            if (kind > WireEvent::character) r.fail();
            // The enum has a fixed underlying type, so even a refused kind can be held here; the
            // failure already marked rejects the whole message.
            const WireEvent e{WireEvent::Kind(kind), value};
            if (!validEvent(e)) r.fail();
            events.push_back(e);
        }
        in.ticks.push_back(std::move(events));
    }
    in.firstHash = r.u32();
    const size_t hashes = r.u8();
    if (hashes > maxHashesPerMessage) r.fail();
    for (size_t i = 0; i < hashes && r.ok(); ++i) in.hashes.push_back(r.u64());
    in.firstClock = r.u32();
    const size_t clocks = r.u8();
    if (clocks > maxClocksPerMessage) r.fail();
    for (size_t i = 0; i < clocks && r.ok(); ++i) {
        // Braces evaluate their items from left to right, so the four reads match the order
        // writeInput used. Function arguments in parentheses would not promise that.
        ClockAnswer c{r.u8(), r.u8(), r.u8(), r.u8()};
        if (c.hours > 23 || c.minutes > 59 || c.seconds > 59 || c.hundredths > 99) r.fail();
        in.clocks.push_back(c);
    }
    in.earliestUs = r.u32();
    // The counts are of streams that start at 0; a range past 32 bits is nonsense.
    if (uint64_t(in.firstTick) + ticks > 0xFFFFFFFFull || uint64_t(in.firstHash) + hashes > 0xFFFFFFFFull ||
        uint64_t(in.firstClock) + clocks > 0xFFFFFFFFull)
        r.fail();
}

}  // namespace

// The type comes first, then the body, low bytes first: a ping with sequence 258 becomes 03 02 01
// 00 00. A ready or start message is its type byte alone.
std::vector<uint8_t> encodeMessage(const Message& m) {
    PacketWriter w;
    w.u8(uint8_t(m.type));
    switch (m.type) {
        case MessageType::hello: writeHello(w, m.hello); break;
        case MessageType::refuse: w.text(m.reason); break;
        case MessageType::ping:
        case MessageType::pong: w.u32(m.sequence); break;
        case MessageType::setup: writeSetup(w, m.setup); break;
        case MessageType::ready:
        case MessageType::start: break;
        case MessageType::input:
        case MessageType::bye: writeInput(w, m.input); break;
        case MessageType::outOfSync: w.u32(m.tick); break;
    }
    return w.bytes();
}

// Clears m first, so nothing of an earlier message remains. After false, m may be partly filled
// and must not be used.
bool decodeMessage(const uint8_t* data, size_t size, Message& m, std::string* why) {
    m = Message{};
    PacketReader r(data, size);
    m.type = MessageType(r.u8());
    // Reading the type of an empty packet gives 0, so without this test it would be reported as an
    // unknown kind.
    if (size == 0) {
        if (why) *why = "it is empty";
        return false;
    }
    switch (m.type) {
        case MessageType::hello: readHello(r, m.hello); break;
        case MessageType::refuse: m.reason = r.text(maxTextLength); break;
        case MessageType::ping:
        case MessageType::pong: m.sequence = r.u32(); break;
        case MessageType::setup: readSetup(r, m.setup); break;
        case MessageType::ready:
        case MessageType::start: break;
        case MessageType::input:
        case MessageType::bye: readInput(r, m.input); break;
        case MessageType::outOfSync: m.tick = r.u32(); break;
        default:
            if (why) *why = "a message of an unknown kind (" + std::to_string(unsigned(m.type)) + ")";
            return false;
    }
    // Leftover bytes refuse a packet too, even when every field was good.
    if (r.finished()) return true;
    if (why)
        *why = r.ok()        ? std::to_string(r.remaining()) + " bytes are left over at its end"
               : r.cutShort() ? "it ends too soon"
                              : "a value is out of its range";
    return false;
}

}  // namespace platform::net
