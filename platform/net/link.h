// The connection between the two sides, over ENet: reliable packets on one channel (the handshake
// and the files), unsequenced ones on the other (the input of every tick). The host listens for
// one player and turns away anyone else; the guest connects. GRUBO_NET_DELAY_MS and GRUBO_NET_LOSS
// hold back and drop the datagrams this side receives, in ENet's intercept hook, so a test can
// play over a slow and lossy line on the loopback address.
//
// Once the session has its token (useToken), every datagram between the two sides carries it: a
// keyed checksum in ENet's own checksum field, made with the token, checked in the intercept hook
// before ENet reads the datagram. A datagram with the peer's address that the peer did not make
// (spoofed, mutated, replayed from before the session) is dropped there, so only the peer can end
// the session.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace platform::net {

uint64_t nowMs();

// The checksum a datagram carries under the key (0 before the session's token), made as ENet makes
// it: over the whole datagram, with the connection's number in the checksum's place.
uint32_t datagramChecksum(uint64_t key, std::vector<uint8_t> datagram, uint32_t connection);
// Where that place is in a datagram (after the peer's number and, when it is there, the time).
size_t checksumOffset(const uint8_t* datagram);

class Link {
public:
    Link();
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // The host side: listens on the port (0 picks a free one); false with the reason on failure.
    bool listen(uint16_t port, std::string& error);
    // The largest packet this side accepts.
    void limitPacketSize(size_t bytes);
    // The guest side: starts connecting to a host by name or address.
    bool connect(const std::string& address, uint16_t port, std::string& error);
    uint16_t port() const { return port_; }

    struct Event {
        enum Kind { none, connected, received, disconnected } kind = none;
        bool fromPeer = false;  // from the one player of the session (or the host), not a stranger
        std::vector<uint8_t> data;
    };
    // Waits up to timeoutMs for one event. A stranger (a second player) is turned away here.
    Event service(uint32_t timeoutMs);

    // The player the host took; the guest's host.
    bool hasPeer() const { return peer_ != nullptr; }
    void send(const std::vector<uint8_t>& bytes, bool reliable);
    void flush();
    // Ends the connection to the peer politely, waiting up to waitMs for the goodbye to arrive.
    void disconnect(uint32_t waitMs);
    // Forgets the peer at once (after a refusal); the host listens again.
    void dropPeer();

    // The time of the last packet from the peer.
    uint64_t lastHeardMs() const { return lastHeard_; }

    // From now on the datagrams of the session carry the token. The host sends with it once the
    // guest's first datagram with it shows the guest has it; the guest (sendNow) at once. Until a
    // datagram with the token has arrived, datagrams without it are still taken.
    void useToken(uint64_t token, bool sendNow);
    // Datagrams with the peer's address (or to its slot) dropped for want of the token.
    uint64_t datagramsRefused() const { return refused_; }

    // Called by ENet for every datagram that arrives (the line's conditions).
    int interceptDatagram();
    // ENet's checksum of an outgoing or arriving datagram.
    uint32_t checksum(const void* const* parts, const size_t* lengths, size_t count) const;

private:
    void releaseHeldDatagrams();
    // The token's check of a datagram about to go to ENet: 0 to let it in, 1 to drop it.
    int admit();

    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    uint16_t port_ = 0;
    uint64_t lastHeard_ = 0;
    // The line's conditions for tests.
    uint32_t delayMs_ = 0;
    uint32_t lossPercent_ = 0;
    uint64_t lossSeed_ = 0;
    struct Held {
        uint64_t due;
        uint32_t fromHost;
        uint16_t fromPort;
        std::vector<uint8_t> bytes;
    };
    std::deque<Held> held_;
    uint64_t token_ = 0;
    bool sendWithToken_ = false, tokenRequired_ = false;
    uint64_t refused_ = 0;
};

}  // namespace platform::net
