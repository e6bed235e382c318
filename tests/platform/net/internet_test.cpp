// Playing a friend over the internet: the invitation the host prints, pasted as it stands; both
// worms played by people whatever the host's option set says; a stranger sending datagrams with
// the guest's address; the reasons both sides give when a setup or a setting cannot be used.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include <enet/enet.h>

#include "game/startup/options.h"
#include "platform/net/link.h"
#include "platform/net/messages.h"
#include "tests/e2e/xvfb.h"
#include "tests/platform/net/net_session.h"

using namespace net_test;

namespace {

constexpr int keySpace = 57, keyEnter = 28, keyEsc = 1;
constexpr int p1Up = 19, p1Left = 32, p1Right = 34, p1Fire = 29;
constexpr int p2Up = 160, p2Fire = 117;

// A session of about eleven seconds as two people play it: the host starts a game, both pick
// Ready, the host's worm walks right and shoots, the guest's walks left (with player 1's keys,
// which go out as player 2's) and shoots, then the host quits. Pictures at the same ticks on both.
std::string script(bool host) {
    std::ostringstream s;
    auto at = [&](int tick, const std::string& what) { s << tick << " " << what << "\n"; };
    if (host) at(10, "tap " + std::to_string(keySpace)), at(100, "tap " + std::to_string(keyEnter));
    at(250, "shot select.png");
    at(300, "tap " + std::to_string(host ? p1Up : p2Up));
    at(310, "tap " + std::to_string(host ? p1Fire : p2Fire));
    at(450, "shot before.png");
    at(460, "press " + std::to_string(host ? p1Right : p1Left));
    at(520, "release " + std::to_string(host ? p1Right : p1Left));
    at(540, "tap " + std::to_string(p1Fire));
    at(600, "shot after.png");
    if (host) at(700, "tap " + std::to_string(keyEsc)), at(780, "tap " + std::to_string(keyEsc));
    at(780, "shot menu.png");
    if (host) at(790, "tap " + std::to_string(keyEnter));
    return s.str();
}



TEST(Invitation, TheLinePastedAsItStandsJoinsTheSession) {
    Scratch host("inet-paste-host"), guest("inet-paste-guest");
    Side h(host, script(true), {"--host", "0", "--code"});
    const std::string line = invitationLine(h);
    ASSERT_FALSE(line.empty()) << h.err();
    EXPECT_TRUE(std::regex_search(line, std::regex(" --code [a-z]+-[a-z]+-[a-z]+$"))) << line;
    EXPECT_NE(h.err().find("On this network: "), std::string::npos) << h.err();
    // Headless, the router is asked only when --map says so.
    EXPECT_EQ(h.err().find("The router"), std::string::npos) << h.err();
    Side g(guest, script(false), pasted(line));
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    expectSameShots(host, guest);
}

TEST(BothWormsArePeople, AHostWhoseOptionSetGivesPlayerTwoToTheCpuStillPlaysTheGuest) {
    // The set a Quit saves, with player 2 given to the CPU, as a /C2 run leaves it.
    Scratch maker("inet-cpu-set");
    ASSERT_EQ(maker.run("grubo", "10 tap 57\n60 tap 1\n70 tap 28\n").exitCode, 0);
    std::string set = readFile(maker / "GRUBO.dat");
    ASSERT_EQ(set.size(), sizeof(OptionSet));
    std::string cpuSet = set;
    cpuSet[offsetof(OptionSet, cpuControlled) + 1] = char(controllerCpu);

    Scratch peopleHost("inet-cpu-people-host"), peopleGuest("inet-cpu-people-guest");
    Scratch cpuHost("inet-cpu-host"), cpuGuest("inet-cpu-guest");
    writeFile(peopleHost / "GRUBO.dat", set);
    writeFile(cpuHost / "GRUBO.dat", cpuSet);
    Side h1(peopleHost, script(true), {"--host", "0"});
    Side g1(peopleGuest, script(false), {"--join", joinArgument(h1)});
    Side h2(cpuHost, script(true), {"--host", "0"}, {"GRUBO_RECORD=session.txt"});
    Side g2(cpuGuest, script(false), {"--join", joinArgument(h2)});
    for (Side* side : {&h1, &g1, &h2, &g2}) EXPECT_EQ(side->wait(), 0) << side->err();

    // The guest's keys moved worm 2 as in a session of two people, shot for shot.
    expectSameShots(cpuHost, cpuGuest);
    expectSameShots(cpuHost, peopleHost);
    const std::string told = "Player 2 is played by the other player; the CPU setting is kept for offline games\n";
    const std::string err = h2.err();
    ASSERT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told), err.rfind(told)) << "said more than once: " << err;
    EXPECT_EQ(g2.err().find(told), std::string::npos);
    // Quit saved the set (with the weapons chosen) as the session of two people did, the CPU still
    // player 2's for offline games.
    std::string saved = readFile(peopleHost / "GRUBO.dat");
    ASSERT_EQ(saved.size(), sizeof(OptionSet));
    saved[offsetof(OptionSet, cpuControlled) + 1] = char(controllerCpu);
    EXPECT_EQ(readFile(cpuHost / "GRUBO.dat"), saved);

    // The host's recording plays the session again offline, both worms people's still.
    expectTheRecordingReplaysTo(cpuHost / "session.txt", cpuHost / "after.png", "inet-cpu-replay");
}

// In a window the host says over the picture what it waits for; the pictures both sides compare
// (and shoot) are the game's page, without it.
TEST(Window, TheHostsWindowSaysItWaitsAndThatTheOtherPlayersConnectionIsSlow) {
    e2e::Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "no virtual display (Xvfb from the xvfb package)";
    Scratch host("inet-window-host"), guest("inet-window-guest");
    Side h(host, script(true), {"--host", "0", "--no-map"},
           {"GRUBO_HEADLESS=0", "DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "GRUBO_FRAME_LOG=frames.log"});
    Side g(guest, script(false), {"--join", joinArgument(h)});
    // The guest stalls for a second and a half in the round.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    g.signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    g.signal(SIGCONT);
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    expectSameShots(host, guest);
    const std::string log = readFile(host / "frames.log");
    EXPECT_TRUE(std::regex_search(log, std::regex(" status Waiting for the other player\u2026\\|\\|On this network: [^|]+\\|"
                                                  "The other player pastes:\\|grubo --join [0-9.]+:[0-9]+\n")))
        << log;
    EXPECT_NE(log.find(" status The other player's connection is slow: 1 s\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" status \n"), std::string::npos) << "the status never went away: " << log;
}

// A host of the test's own, for what no grubo would send: it answers the guest's hello with the
// setup, starts the session when the guest is ready, and returns the reason of the guest's refusal
// (empty when none comes within ten seconds).
std::string refusalOfGuestGiven(const std::vector<uint8_t>& setup, uint64_t token, Scratch& guest, int& guestCode,
                                std::string& guestErr) {
    using namespace platform::net;
    Link host;
    std::string error;
    if (!host.listen(0, error)) return "cannot listen: " + error;
    Side g(guest, "", {"--join", "127.0.0.1:" + std::to_string(host.port())});
    std::string refusal;
    const uint64_t until = nowMs() + 10000;
    while (nowMs() < until && refusal.empty()) {
        const Link::Event e = host.service(10);
        Message m;
        if (e.kind != Link::Event::received || !decodeMessage(e.data.data(), e.data.size(), m)) continue;
        if (m.type == MessageType::hello) {
            if (token) host.useToken(token, false);
            host.send(setup, true);
        }
        if (m.type == MessageType::ready) {
            Message start;
            start.type = MessageType::start;
            host.send(encodeMessage(start), true);
        }
        if (m.type == MessageType::refuse) refusal = m.reason;
        host.flush();
    }
    guestCode = g.wait(10);
    guestErr = g.err();
    return refusal;
}

TEST(Reasons, ASetupTheGuestCannotReadEndsBothSidesWithTheReason) {
    Scratch guest("inet-setup-guest");
    int code = 0;
    std::string err;
    const std::vector<uint8_t> noDelay = {uint8_t(platform::net::MessageType::setup), 0};
    EXPECT_EQ(refusalOfGuestGiven(noDelay, 0, guest, code, err),
              "it cannot read the host's setup: a value is out of its range");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("The host sent a setup this program cannot read: a value is out of its range\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(guest.dir() / "online"));
}

TEST(Reasons, AHostSettingTheGuestCannotUseIsSaidToBeTheHostsOnBothSides) {
    using namespace platform::net;
    Message setup;
    setup.type = MessageType::setup;
    setup.setup.settings = {{"GRUBO_CONV_KB", true, "999999"}};
    setup.setup.token = 0x5EC2E7;
    Scratch guest("inet-setting-guest");
    int code = 0;
    std::string err;
    const std::string refusal = refusalOfGuestGiven(encodeMessage(setup), setup.setup.token, guest, code, err);
    EXPECT_TRUE(std::regex_match(refusal, std::regex("it cannot use the host's setting GRUBO_CONV_KB=999999 "
                                                     "\\(expected a whole number from 0 to [0-9]+\\)")))
        << refusal;
    EXPECT_EQ(code, 1) << err;
    EXPECT_TRUE(std::regex_search(err, std::regex("The host's setting GRUBO_CONV_KB=999999 cannot be used here: "
                                                  "expected a whole number from 0 to [0-9]+\n")))
        << err;
}

// A stranger on the same machine, as root, who knows the program but not the session: it listens
// to the guest's datagrams to the host and sends them on mutated, with the guest's own address and
// port and the checksum the program makes without the session's token (the connection's number
// read from the guest's request to connect), and sends random ones from a port of its own, each
// kind at the rate asked, for the time asked.
class Stranger {
public:
    Stranger(uint16_t hostPort, int perSecond, int seconds)
        : hostPort_(hostPort), perSecond_(perSecond), seconds_(seconds) {
        listen_ = socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
        raw_ = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
        plain_ = socket(AF_INET, SOCK_DGRAM, 0);
        if (ready()) thread_ = std::thread([this] { run(); });
    }
    ~Stranger() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {listen_, raw_, plain_})
            if (fd >= 0) close(fd);
    }
    bool ready() const { return listen_ >= 0 && raw_ >= 0 && plain_ >= 0; }
    void wait() {
        if (thread_.joinable()) thread_.join();
    }
    int mutatedSent() const { return mutated_; }
    int randomSent() const { return random_; }

private:
    // Takes in what the guest sent the host (the stranger's own mutations come in too; they do
    // as well).
    void listenOnce() {
        uint8_t packet[2048];
        const ssize_t n = recv(listen_, packet, sizeof packet, MSG_DONTWAIT);
        if (n < int(sizeof(iphdr) + sizeof(udphdr))) return;
        const iphdr* ip = reinterpret_cast<const iphdr*>(packet);
        const size_t ipLength = size_t(ip->ihl) * 4;
        if (size_t(n) < ipLength + sizeof(udphdr)) return;
        const udphdr* udp = reinterpret_cast<const udphdr*>(packet + ipLength);
        if (ntohs(udp->dest) != hostPort_ || ntohs(udp->source) == hostPort_) return;
        guestPort_ = ntohs(udp->source);
        const uint8_t* datagram = packet + ipLength + sizeof(udphdr);
        const size_t length = size_t(n) - ipLength - sizeof(udphdr);
        if (length < 2) return;
        const size_t commandAt = platform::net::checksumOffset(datagram) + 4;
        const bool toNoPeer = (uint16_t(datagram[0] << 8 | datagram[1]) & 0x0FFF) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
        if (toNoPeer && length >= commandAt + sizeof(ENetProtocolConnect) &&
            (datagram[commandAt] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT)
            memcpy(&connection_, datagram + commandAt + offsetof(ENetProtocolConnect, connectID), 4);
        seen_.emplace_back(datagram, datagram + length);
        if (seen_.size() > 64) seen_.erase(seen_.begin());
    }

    void sendMutated() {
        std::vector<uint8_t> payload = seen_[random() % seen_.size()];
        const size_t at = platform::net::checksumOffset(payload.data());
        if (payload.size() <= at + 4) return;
        for (int flips = 1 + int(random() % 3); flips > 0; --flips) {
            size_t i = random() % (payload.size() - 4);
            if (i >= at) i += 4;  // not the checksum: that is made afresh
            payload[i] ^= uint8_t(1 + random() % 255);
        }
        const uint32_t sum = platform::net::datagramChecksum(0, payload, connection_);
        memcpy(payload.data() + at, &sum, 4);
        std::vector<uint8_t> packet(sizeof(iphdr) + sizeof(udphdr) + payload.size());
        iphdr* ip = reinterpret_cast<iphdr*>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->saddr = ip->daddr = htonl(INADDR_LOOPBACK);
        ip->tot_len = htons(uint16_t(packet.size()));
        udphdr* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
        udp->source = htons(guestPort_);
        udp->dest = htons(hostPort_);
        udp->len = htons(uint16_t(sizeof(udphdr) + payload.size()));
        udp->check = 0;  // none: allowed over IPv4
        memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), payload.data(), payload.size());
        if (sendto(raw_, packet.data(), packet.size(), 0, to(), sizeof(sockaddr_in)) > 0) ++mutated_;
    }
    // Mutated from what was seen; those too short to mutate count as sent.
    void sendMutatedOrSkip() {
        const int before = mutated_;
        sendMutated();
        if (mutated_ == before) ++mutated_;
    }

    void sendRandom() {
        std::vector<uint8_t> payload(4 + random() % 120);
        for (uint8_t& b : payload) b = uint8_t(random());
        if (sendto(plain_, payload.data(), payload.size(), 0, to(), sizeof(sockaddr_in)) > 0) ++random_;
    }

    const sockaddr* to() {
        address_.sin_family = AF_INET;
        address_.sin_port = htons(hostPort_);
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return reinterpret_cast<const sockaddr*>(&address_);
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (!stop_ && seen_.empty() && Clock::now() < giveUp) listenOnce();
        if (seen_.empty()) return;
        const auto start = Clock::now();
        for (;;) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (stop_ || elapsed >= seconds_) return;
            for (int i = 0; i < 8; ++i) listenOnce();
            while (mutated_ < elapsed * perSecond_) sendMutatedOrSkip();
            while (random_ < elapsed * perSecond_) sendRandom();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    uint16_t hostPort_, guestPort_ = 0;
    uint32_t connection_ = 0;
    int perSecond_, seconds_;
    int listen_ = -1, raw_ = -1, plain_ = -1;
    sockaddr_in address_{};
    std::vector<std::vector<uint8_t>> seen_;
    std::mt19937 random{20270103};
    std::atomic<int> mutated_{0}, random_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(Stranger, MutatedDatagramsWithTheGuestsAddressAndRandomOnesLeaveTheSessionAsItWas) {
    if (geteuid() != 0) GTEST_SKIP() << "sending datagrams with another program's address needs root";
    Scratch host("inet-stranger-host"), guest("inet-stranger-guest");
    Side h(host, script(true), {"--host", "0"});
    const int port = h.port();
    ASSERT_NE(port, 0) << h.err();
    Stranger stranger(uint16_t(port), 1000, 5);
    ASSERT_TRUE(stranger.ready());
    Side g(guest, script(false), {"--join", joinArgument(h)});
    stranger.wait();
    EXPECT_EQ(h.wait(), 0) << h.err();
    EXPECT_EQ(g.wait(), 0) << g.err();
    EXPECT_GE(stranger.mutatedSent(), 4900);
    EXPECT_GE(stranger.randomSent(), 4900);
    expectSameShots(host, guest);
    // The pictures are those of a session nobody disturbed.
    Scratch quietHost("inet-stranger-quiet-host"), quietGuest("inet-stranger-quiet-guest");
    Side qh(quietHost, script(true), {"--host", "0"});
    Side qg(quietGuest, script(false), {"--join", joinArgument(qh)});
    EXPECT_EQ(qh.wait(), 0) << qh.err();
    EXPECT_EQ(qg.wait(), 0) << qg.err();
    expectSameShots(host, quietHost);
    // Hundreds of them at the least: how many of the 5000 reach the check depends on how many of the
    // guest's datagrams seen are long enough to mutate (input goes out once a tick, so a good share
    // of them are short acknowledgements).
    EXPECT_TRUE(std::regex_search(h.err(), std::regex("Dropped [0-9]{3,} datagrams with the other player's address "
                                                      "that it did not send\n")))
        << h.err();
}

}  // namespace
