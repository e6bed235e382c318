// The messages of an online session and their bytes on the wire. Each message starts with its
// type; decodeMessage reads a whole packet through the bounds-checked reader and accepts it only
// when every field fits and is within its range, so the session never sees half a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/packet.h"
#include "platform/host/run_files.h"

namespace platform::net {

// Raised whenever the meaning of any message changes; both sides must speak the same one.
constexpr uint16_t protocolVersion = 3;

// The limits a receiver holds every message to.
constexpr size_t maxTextLength = 200;
constexpr size_t maxArguments = 32;
constexpr size_t maxSettings = 8;
constexpr size_t maxFiles = 64;
constexpr size_t maxFileSize = 176400;  // an arena, the largest file the game reads
constexpr size_t maxFilesTotal = 8u << 20;
constexpr size_t maxEventsPerTick = 64;
constexpr size_t maxTicksPerMessage = 256;
constexpr size_t maxHashesPerMessage = 64;
constexpr size_t maxClocksPerMessage = 64;

enum class MessageType : uint8_t {
    hello = 1,      // guest to host: who it is
    refuse = 2,     // either way: why the session cannot be
    ping = 3,       // host to guest, answered by pong: the round trip
    pong = 4,
    setup = 5,      // host to guest: the input delay, the host's switches, settings and files
    ready = 6,      // guest to host: the files are in place
    start = 7,      // host to guest: tick 0 begins
    input = 8,      // either way, every tick: key events, picture hashes, clock answers
    bye = 9,        // either way, reliable: the last input of a side that ends
    outOfSync = 10  // either way, reliable: the pictures differed at a tick
};

struct Hello {
    uint16_t protocol = protocolVersion;
    std::string build;  // the commit the program was built from
    BankHashes banks;
    std::string code;
    int16_t delay = -1;  // the input delay the guest asks for, -1 for none
};

struct Setting {
    std::string name;
    bool set = false;
    std::string value;
};

struct Setup {
    uint8_t delay = 1;
    uint16_t roundTripMs = 0;  // as the host measured it
    std::vector<std::string> arguments;
    std::vector<Setting> settings;
    std::vector<RunFile> files;
    // Chosen at random by the host: every datagram of the session carries it from now on.
    uint64_t token = 0;
};

// One key event in the shared stream.
struct WireEvent {
    enum Kind : uint8_t { release = 0, press = 1, character = 2 } kind;
    uint8_t value;  // the KeyCode, or the character the sender's keyboard layout gave
    bool operator==(const WireEvent&) const = default;
};

struct ClockAnswer {
    uint8_t hours, minutes, seconds, hundredths;
};

// What a side sends every tick: everything the other side has not yet acknowledged.
struct Input {
    // What the sender has received of the receiver's streams: ticks (all below this), picture
    // hashes and clock answers (counts).
    uint32_t ticksReceived = 0, hashesReceived = 0, clocksReceived = 0;
    uint32_t firstTick = 0;
    std::vector<std::vector<WireEvent>> ticks;  // the events of firstTick, firstTick + 1, ...
    uint32_t firstHash = 0;                     // hash number k is of the picture at tick 35 (k + 1)
    std::vector<uint64_t> hashes;
    uint32_t firstClock = 0;
    std::vector<ClockAnswer> clocks;
    // How early the receiver's input came here at the least, over the sender's last half second, in
    // microseconds: the two sides keep their ticks in step by it.
    uint32_t earliestUs = 0;
};

struct Message {
    MessageType type{};
    Hello hello;
    std::string reason;  // refuse
    uint32_t sequence = 0;  // ping, pong
    Setup setup;
    Input input;  // input, bye
    uint32_t tick = 0;  // outOfSync
};

std::vector<uint8_t> encodeMessage(const Message& m);
// False for a packet that is short, too long, of an unknown type or with a field out of range;
// why then says which, in a few words ("it ends too soon").
bool decodeMessage(const uint8_t* data, size_t size, Message& m, std::string* why = nullptr);

}  // namespace platform::net
