#include "platform/net/link.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/net/messages.h"
#include "platform/pc/platform.h"

namespace platform::net {
namespace {

// One connection per program; ENet's hook has no room for a pointer of ours.
Link* currentLink = nullptr;

// Datagrams held back by GRUBO_NET_DELAY_MS are sent back to this side's own socket when due, with
// this tag and the address they came from in front, so that ENet takes them in as if they had just
// arrived from the other side.
constexpr uint8_t heldTag[4] = {'G', 'H', 'L', 'D'};
// Four bytes of tag, four of IPv4 address and two of port.
constexpr size_t heldHeader = 10;

// ENet processes the datagram itself on 0 and skips it as already handled on 1.
int interceptHook(ENetHost*, ENetEvent*) { return currentLink ? currentLink->interceptDatagram() : 0; }

enet_uint32 checksumHook(const ENetBuffer* buffers, size_t count) {
    // ENet sends a datagram in at most this many pieces.
    const void* parts[ENET_BUFFER_MAXIMUM];
    size_t lengths[ENET_BUFFER_MAXIMUM];
    if (count > ENET_BUFFER_MAXIMUM) return 0;
    for (size_t i = 0; i < count; ++i) {
        parts[i] = buffers[i].data;
        lengths[i] = buffers[i].dataLength;
    }
    return currentLink ? currentLink->checksum(parts, lengths, count) : 0;
}

// SipHash-2-4 of the bytes under a 128-bit key: without the key nobody makes a checksum that fits.
class SipHash {
public:
    SipHash(uint64_t k0, uint64_t k1)
        : v0_(k0 ^ 0x736f6d6570736575ull), v1_(k1 ^ 0x646f72616e646f6dull), v2_(k0 ^ 0x6c7967656e657261ull),
          v3_(k1 ^ 0x7465646279746573ull) {}
    void add(const uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            word_ |= uint64_t(bytes[i]) << (8 * (length_ % 8));
            if (++length_ % 8 == 0) {
                compress(word_);
                word_ = 0;
            }
        }
    }
    uint64_t finish() {
        compress(word_ | uint64_t(length_) << 56);
        v2_ ^= 0xff;
        for (int i = 0; i < 4; ++i) round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    static uint64_t rotate(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    void round() {
        v0_ += v1_; v1_ = rotate(v1_, 13); v1_ ^= v0_; v0_ = rotate(v0_, 32);
        v2_ += v3_; v3_ = rotate(v3_, 16); v3_ ^= v2_;
        v0_ += v3_; v3_ = rotate(v3_, 21); v3_ ^= v0_;
        v2_ += v1_; v1_ = rotate(v1_, 17); v1_ ^= v2_; v2_ = rotate(v2_, 32);
    }
    void compress(uint64_t m) {
        v3_ ^= m;
        round();
        round();
        v0_ ^= m;
    }
    uint64_t v0_, v1_, v2_, v3_;
    uint64_t word_ = 0;
    size_t length_ = 0;
};

// The checksum of a datagram (its checksum field holding the connection's number, as ENet puts it
// there before asking) under the key: 0 is the key of the datagrams before the token.
uint32_t keyedChecksum(uint64_t key, const void* const* parts, const size_t* lengths, size_t count) {
    SipHash h(key, key ^ 0x9e3779b97f4a7c15ull);
    for (size_t i = 0; i < count; ++i) h.add(static_cast<const uint8_t*>(parts[i]), lengths[i]);
    return uint32_t(h.finish());
}

// Only the port comes from the socket. The address is replaced by loopback, because that is the
// source a datagram shows when the socket sends it to itself.
ENetAddress selfAddress(ENetHost* host) {
    ENetAddress a{};
    enet_socket_get_address(host->socket, &a);
    enet_address_set_host_ip(&a, "127.0.0.1");
    return a;
}

}  // namespace

size_t checksumOffset(const uint8_t* datagram) {
    const uint16_t peerId = uint16_t(datagram[0] << 8 | datagram[1]);
    return peerId & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2;
}

uint32_t datagramChecksum(uint64_t key, std::vector<uint8_t> datagram, uint32_t connection) {
    if (datagram.size() < 2 || datagram.size() < checksumOffset(datagram.data()) + 4) return 0;
    memcpy(datagram.data() + checksumOffset(datagram.data()), &connection, 4);
    const void* parts[1] = {datagram.data()};
    const size_t lengths[1] = {datagram.size()};
    return keyedChecksum(key, parts, lengths, 1);
}

// The steady clock does not jump when the system time is set, so deadlines and silences measured
// with it hold. Its zero point is arbitrary: only differences mean anything.
uint64_t nowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Link::Link() {
    static bool started = false;
    // ENet's setup is global to the process, so only the first Link does it and the teardown waits
    // for program exit.
    if (!started) {
        enet_initialize();
        atexit(enet_deinitialize);
        started = true;
    }
    delayMs_ = uint32_t(numberSetting("GRUBO_NET_DELAY_MS", 0, 10000));
    lossPercent_ = uint32_t(numberSetting("GRUBO_NET_LOSS", 0, 100));
    lossSeed_ = nowMs() * 2654435761u + 1;
    currentLink = this;
}

Link::~Link() {
    // Destroying the host does not notify the other side; call disconnect first for a proper
    // goodbye.
    if (host_) enet_host_destroy(host_);
    // A newer Link may have taken the hook over, and must keep it.
    if (currentLink == this) currentLink = nullptr;
}

bool Link::listen(uint16_t port, std::string& error) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Two slots: one for the player, one to turn a second one away with a word.
    host_ = enet_host_create(&address, 2, 2, 0, 0);
    if (!host_) {
        error = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
        return false;
    }
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    host_->intercept = interceptHook;
    host_->checksum = checksumHook;
    return true;
}

void Link::limitPacketSize(size_t bytes) {
    // Without a host this does nothing, so it has to follow listen or connect.
    if (host_) host_->maximumPacketSize = bytes;
}

bool Link::connect(const std::string& address, uint16_t port, std::string& error) {
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host_) {
        error = "cannot open a network socket";
        return false;
    }
    ENetAddress to{};
    if (enet_address_set_host(&to, address.c_str()) != 0) {
        error = "cannot find the host " + address;
        return false;
    }
    to.port = port;
    host_->intercept = interceptHook;
    host_->checksum = checksumHook;
    if (!enet_host_connect(host_, &to, 2, 0)) {
        error = "cannot connect to " + address;
        return false;
    }
    return true;
}

void Link::useToken(uint64_t token, bool sendNow) {
    token_ = token;
    sendWithToken_ = sendNow;
    tokenRequired_ = false;
}

uint32_t Link::checksum(const void* const* parts, const size_t* lengths, size_t count) const {
    // The field holds the connection's number: the token goes only into the peer's datagrams (a
    // second player being turned away gets plain ones).
    uint32_t connection = 0;
    const uint8_t* first = count > 0 ? static_cast<const uint8_t*>(parts[0]) : nullptr;
    if (first && lengths[0] >= 2 && lengths[0] >= checksumOffset(first) + 4)
        memcpy(&connection, first + checksumOffset(first), 4);
    const bool keyed = sendWithToken_ && peer_ && connection == peer_->connectID;
    return keyedChecksum(keyed ? token_ : 0, parts, lengths, count);
}

int Link::admit() {
    if (token_ == 0 || !peer_) return 0;
    uint8_t* data = host_->receivedData;
    const size_t length = host_->receivedDataLength;
    const bool fromPeer = host_->receivedAddress.host == peer_->address.host &&
                          host_->receivedAddress.port == peer_->address.port;
    if (length < 2) return fromPeer ? 1 : 0;
    const uint16_t peerId = uint16_t(data[0] << 8 | data[1]) &
                            ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // A stranger's datagrams to its own slot or a new one never reach the session; ENet keeps them
    // apart by address (and turns a second player away).
    if (!fromPeer && peerId != peer_->incomingPeerID) return 0;
    const size_t at = checksumOffset(data);
    if (length < at + 4) {
        ++refused_;
        return 1;
    }
    uint32_t given;
    memcpy(&given, data + at, 4);
    const uint32_t connection = peerId < host_->peerCount ? host_->peers[peerId].connectID : 0;
    memcpy(data + at, &connection, 4);
    const void* parts[1] = {data};
    const size_t lengths[1] = {length};
    const bool withToken = keyedChecksum(token_, parts, lengths, 1) == given;
    if (!withToken && (tokenRequired_ || keyedChecksum(0, parts, lengths, 1) != given)) {
        memcpy(data + at, &given, 4);
        ++refused_;
        return 1;
    }
    if (withToken && !tokenRequired_) {
        // The other side has the token: from now on nothing without it is taken, and this side
        // sends with it too.
        tokenRequired_ = true;
        sendWithToken_ = true;
    }
    // ENet checks the field once more, with the checksum this side would make now.
    const uint32_t forEnet = checksum(parts, lengths, 1);
    memcpy(data + at, &forEnet, 4);
    return 0;
}

int Link::interceptDatagram() {
    const ENetAddress self = selfAddress(host_);
    uint8_t* data = host_->receivedData;
    const size_t length = host_->receivedDataLength;
    if (host_->receivedAddress.host == self.host && host_->receivedAddress.port == self.port) {
        // One of ours coming back: restore where it came from and let ENet have it, if it carries
        // what every datagram of the session must.
        if (length < heldHeader || memcmp(data, heldTag, 4) != 0) return 1;
        memcpy(&host_->receivedAddress.host, data + 4, 4);
        host_->receivedAddress.port = uint16_t(data[8] | data[9] << 8);
        memmove(data, data + heldHeader, length - heldHeader);
        host_->receivedDataLength = length - heldHeader;
        return admit();
    }
    if (lossPercent_ > 0) {
        lossSeed_ = lossSeed_ * 6364136223846793005ull + 1442695040888963407ull;
        if ((lossSeed_ >> 33) % 100 < lossPercent_) return 1;
    }
    if (delayMs_ == 0) return admit();
    if (length + heldHeader > ENET_PROTOCOL_MAXIMUM_MTU) return 1;
    held_.push_back({nowMs() + delayMs_, host_->receivedAddress.host, host_->receivedAddress.port,
                     std::vector<uint8_t>(data, data + length)});
    return 1;
}

void Link::releaseHeldDatagrams() {
    const uint64_t now = nowMs();
    const ENetAddress self = held_.empty() ? ENetAddress{} : selfAddress(host_);
    while (!held_.empty() && held_.front().due <= now) {
        // h refers into the queue, so the entry is popped only after the send.
        const Held& h = held_.front();
        std::vector<uint8_t> bytes(heldTag, heldTag + 4);
        bytes.resize(heldHeader);
        memcpy(&bytes[4], &h.fromHost, 4);
        bytes[8] = uint8_t(h.fromPort);
        bytes[9] = uint8_t(h.fromPort >> 8);
        bytes.insert(bytes.end(), h.bytes.begin(), h.bytes.end());
        ENetBuffer buffer{};
        buffer.data = bytes.data();
        buffer.dataLength = bytes.size();
        enet_socket_send(host_->socket, &self, &buffer, 1);
        held_.pop_front();
    }
}

Link::Event Link::service(uint32_t timeoutMs) {
    Event result;
    if (!host_) return result;
    const uint64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        releaseHeldDatagrams();
        const uint64_t now = nowMs();
        uint32_t wait = now >= deadline ? 0 : uint32_t(deadline - now);
        // ENet waits on the socket and knows nothing of due times, so while datagrams are held it
        // sleeps at most 1 ms at a time.
        if (!held_.empty() && wait > 1) wait = 1;
        ENetEvent e;
        const int got = enet_host_service(host_, &e, wait);
        if (got > 0) {
            // With no peer yet, whoever connects first becomes the peer.
            const bool fromPeer = e.peer == peer_ || (e.type == ENET_EVENT_TYPE_CONNECT && !peer_);
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    if (!fromPeer) {
                        Message busy;
                        busy.type = MessageType::refuse;
                        busy.reason = "the host already has a player";
                        const std::vector<uint8_t> bytes = encodeMessage(busy);
                        enet_peer_send(e.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
                        // The later form lets the queued refusal go out before the connection
                        // closes.
                        enet_peer_disconnect_later(e.peer, 0);
                        break;
                    }
                    peer_ = e.peer;
                    // Our own check (5 s without a packet) says so first, with the message.
                    enet_peer_timeout(peer_, 0, 6000, 6000);
                    // Connecting counts as hearing from the peer, so silence is measured from here
                    // and not from 0.
                    lastHeard_ = nowMs();
                    result.kind = Event::connected;
                    result.fromPeer = true;
                    return result;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (fromPeer) {
                        lastHeard_ = nowMs();
                        result.kind = Event::received;
                        result.fromPeer = true;
                        // Copied out, since the packet is destroyed below.
                        result.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                    }
                    enet_packet_destroy(e.packet);
                    if (fromPeer) return result;
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    // The end of a stranger, or of a peer already forgotten by dropPeer, is not
                    // reported.
                    if (e.peer == peer_) {
                        peer_ = nullptr;
                        result.kind = Event::disconnected;
                        result.fromPeer = true;
                        return result;
                    }
                    break;
                default: break;
            }
            // An event that was not returned does not end the wait; the next one is fetched at
            // once.
            continue;
        }
        if (nowMs() >= deadline) return result;
    }
}

// Without a peer the bytes are silently discarded.
void Link::send(const std::vector<uint8_t>& bytes, bool reliable) {
    if (!peer_) return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    enet_peer_send(peer_, reliable ? 0 : 1, p);
}

void Link::flush() {
    if (host_) enet_host_flush(host_);
}

// Runs service until it clears peer_ on the disconnect event or the time is up. Whatever else
// arrives meanwhile is thrown away, so read the events you need first.
void Link::disconnect(uint32_t waitMs) {
    if (!peer_) return;
    enet_peer_disconnect_later(peer_, 0);
    const uint64_t deadline = nowMs() + waitMs;
    while (peer_ && nowMs() < deadline) service(uint32_t(deadline - nowMs()));
    // No answer came in time: the peer is cut off without further notice.
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
}

void Link::dropPeer() {
    if (!peer_) return;
    enet_peer_disconnect_later(peer_, 0);
    // Cleared before the goodbye has gone out, so service must keep running to deliver it. Later
    // events of the old peer then count as a stranger's, and the next connect is accepted.
    peer_ = nullptr;
}

}  // namespace platform::net
