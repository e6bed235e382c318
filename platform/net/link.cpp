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
constexpr size_t heldHeader = 10;

int interceptHook(ENetHost*, ENetEvent*) { return currentLink ? currentLink->interceptDatagram() : 0; }

ENetAddress selfAddress(ENetHost* host) {
    ENetAddress a{};
    enet_socket_get_address(host->socket, &a);
    enet_address_set_host_ip(&a, "127.0.0.1");
    return a;
}

}  // namespace

uint64_t nowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Link::Link() {
    static bool started = false;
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
    if (host_) enet_host_destroy(host_);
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
    return true;
}

void Link::limitPacketSize(size_t bytes) {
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
    if (!enet_host_connect(host_, &to, 2, 0)) {
        error = "cannot connect to " + address;
        return false;
    }
    return true;
}

int Link::interceptDatagram() {
    const ENetAddress self = selfAddress(host_);
    uint8_t* data = host_->receivedData;
    const size_t length = host_->receivedDataLength;
    if (host_->receivedAddress.host == self.host && host_->receivedAddress.port == self.port) {
        // One of ours coming back: restore where it came from and let ENet have it.
        if (length < heldHeader || memcmp(data, heldTag, 4) != 0) return 1;
        memcpy(&host_->receivedAddress.host, data + 4, 4);
        host_->receivedAddress.port = uint16_t(data[8] | data[9] << 8);
        memmove(data, data + heldHeader, length - heldHeader);
        host_->receivedDataLength = length - heldHeader;
        return 0;
    }
    if (lossPercent_ > 0) {
        lossSeed_ = lossSeed_ * 6364136223846793005ull + 1442695040888963407ull;
        if ((lossSeed_ >> 33) % 100 < lossPercent_) return 1;
    }
    if (delayMs_ == 0) return 0;
    if (length + heldHeader > ENET_PROTOCOL_MAXIMUM_MTU) return 1;
    held_.push_back({nowMs() + delayMs_, host_->receivedAddress.host, host_->receivedAddress.port,
                     std::vector<uint8_t>(data, data + length)});
    return 1;
}

void Link::releaseHeldDatagrams() {
    const uint64_t now = nowMs();
    const ENetAddress self = held_.empty() ? ENetAddress{} : selfAddress(host_);
    while (!held_.empty() && held_.front().due <= now) {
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
        if (!held_.empty() && wait > 1) wait = 1;
        ENetEvent e;
        const int got = enet_host_service(host_, &e, wait);
        if (got > 0) {
            const bool fromPeer = e.peer == peer_ || (e.type == ENET_EVENT_TYPE_CONNECT && !peer_);
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    if (!fromPeer) {
                        Message busy;
                        busy.type = MessageType::refuse;
                        busy.reason = "the host already has a player";
                        const std::vector<uint8_t> bytes = encodeMessage(busy);
                        enet_peer_send(e.peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
                        enet_peer_disconnect_later(e.peer, 0);
                        break;
                    }
                    peer_ = e.peer;
                    // Our own check (5 s without a packet) says so first, with the message.
                    enet_peer_timeout(peer_, 0, 6000, 6000);
                    lastHeard_ = nowMs();
                    result.kind = Event::connected;
                    result.fromPeer = true;
                    return result;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (fromPeer) {
                        lastHeard_ = nowMs();
                        result.kind = Event::received;
                        result.fromPeer = true;
                        result.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                    }
                    enet_packet_destroy(e.packet);
                    if (fromPeer) return result;
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (e.peer == peer_) {
                        peer_ = nullptr;
                        result.kind = Event::disconnected;
                        result.fromPeer = true;
                        return result;
                    }
                    break;
                default: break;
            }
            continue;
        }
        if (nowMs() >= deadline) return result;
    }
}

void Link::send(const std::vector<uint8_t>& bytes, bool reliable) {
    if (!peer_) return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    enet_peer_send(peer_, reliable ? 0 : 1, p);
}

void Link::flush() {
    if (host_) enet_host_flush(host_);
}

void Link::disconnect(uint32_t waitMs) {
    if (!peer_) return;
    enet_peer_disconnect_later(peer_, 0);
    const uint64_t deadline = nowMs() + waitMs;
    while (peer_ && nowMs() < deadline) service(uint32_t(deadline - nowMs()));
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
}

void Link::dropPeer() {
    if (!peer_) return;
    enet_peer_disconnect_later(peer_, 0);
    peer_ = nullptr;
}

void Link::countDatagramsFromNow() {
    if (!host_) return;
    host_->totalSentPackets = 0;
    host_->totalReceivedPackets = 0;
}

uint32_t Link::datagramsSent() const { return host_ ? host_->totalSentPackets : 0; }
uint32_t Link::datagramsReceived() const { return host_ ? host_->totalReceivedPackets : 0; }

}  // namespace platform::net
