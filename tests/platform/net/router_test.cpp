// A host behind a home router, as root in network namespaces: the host's network 192.168.77.0/24
// behind a router that masquerades it on the internet side (11.22.33.0/24), with miniupnpd over
// nftables answering UPnP-IGD and NAT-PMP on the inside; the guest is outside. The host maps its
// port, the guest joins the public address of the invitation, and the mapping is gone afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tests/platform/net/net_session.h"

using namespace net_test;

namespace {

constexpr int keySpace = 57, keyEnter = 28, keyEsc = 1, p1Up = 19, p1Right = 34, p1Left = 32, p1Fire = 29;
constexpr int p2Up = 160, p2Fire = 117;

// The host starts a game, both pick Ready, the host's worm walks right and shoots, the guest's
// walks left; the host quits.
std::string script(bool host) {
    std::ostringstream s;
    if (host) s << "10 tap " << keySpace << "\n100 tap " << keyEnter << "\n";
    s << "300 tap " << (host ? p1Up : p2Up) << "\n310 tap " << (host ? p1Fire : p2Fire) << "\n";
    s << "450 press " << (host ? p1Right : p1Left) << "\n520 release " << (host ? p1Right : p1Left) << "\n";
    s << "540 tap " << p1Fire << "\n600 shot round.png\n";
    if (host) s << "700 tap " << keyEsc << "\n780 tap " << keyEsc << "\n790 tap " << keyEnter << "\n";
    return s.str();
}

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string output(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        pclose(p);
    }
    return text;
}

// The three namespaces (host, router, guest) of one test, removed with it.
class HomeNetwork {
public:
    explicit HomeNetwork(const std::string& name)
        : host("gh" + name), router("gr" + name), guest("gg" + name), dir_("router-" + name, false) {}
    ~HomeNetwork() {
        stopRouterDaemon();
        for (const std::string& n : {host, router, guest}) runs("ip netns del " + n);
    }

    // Empty when the network is up, else why it cannot be.
    std::string up() {
        if (geteuid() != 0) return "network namespaces need root";
        for (const char* tool : {"/usr/sbin/nft", "/usr/sbin/miniupnpd"})
            if (access(tool, X_OK) != 0 && access((std::string("/usr/bin/") + (strrchr(tool, '/') + 1)).c_str(), X_OK) != 0)
                return std::string("no ") + tool + " (scripts/install-deps installs it)";
        const std::string h = "ip -n " + host + " ", r = "ip -n " + router + " ", g = "ip -n " + guest + " ";
        const std::vector<std::string> commands = {
            "ip netns add " + host, "ip netns add " + router, "ip netns add " + guest,
            h + "link set lo up", r + "link set lo up", g + "link set lo up",
            "ip link add lan netns " + router + " type veth peer name eth0 netns " + host,
            "ip link add wan netns " + router + " type veth peer name eth0 netns " + guest,
            h + "addr add 192.168.77.2/24 dev eth0", h + "link set eth0 up",
            h + "route add default via 192.168.77.1",
            r + "addr add 192.168.77.1/24 dev lan", r + "link set lan up",
            r + "addr add 11.22.33.1/24 dev wan", r + "link set wan up",
            g + "addr add 11.22.33.2/24 dev eth0", g + "link set eth0 up",
            "ip netns exec " + router + " sysctl -qw net.ipv4.ip_forward=1",
        };
        for (const std::string& c : commands)
            if (!runs(c)) return "cannot set the network up: " + c;
        // Forwarding only what goes out, what answers it and what miniupnpd opens; the inside's
        // addresses masqueraded on the way out.
        writeFile(dir_ / "router.nft", R"(table inet filter {
  chain miniupnpd {
  }
  chain prerouting_miniupnpd {
  }
  chain postrouting_miniupnpd {
  }
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "lan" oifname "wan" accept
    jump miniupnpd
  }
  chain prerouting {
    type nat hook prerouting priority -100; policy accept;
    jump prerouting_miniupnpd
  }
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    jump postrouting_miniupnpd
    oifname "wan" ip saddr 192.168.77.0/24 masquerade
  }
}
)");
        if (!runs("ip netns exec " + router + " nft -f " + (dir_ / "router.nft").string())) return "nft refused the rules";
        return {};
    }

    // miniupnpd on the inside, answering UPnP-IGD, NAT-PMP or both.
    bool startRouterDaemon(bool upnp, bool natpmp) {
        const std::string conf = "ext_ifname=wan\nlistening_ip=lan\nenable_upnp=" +
                                 std::string(upnp ? "yes" : "no") + "\nenable_natpmp=" + (natpmp ? "yes" : "no") +
                                 "\nsecure_mode=yes\nsystem_uptime=yes\nlease_file=" + (dir_ / "leases").string() +
                                 "\nuuid=3f1c2b7e-9a4d-4e0b-8c21-5d6e7f809a1b\n"
                                 "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
        writeFile(dir_ / "miniupnpd.conf", conf);
        daemonPid_ = fork();
        if (daemonPid_ == 0) {
            freopen((dir_ / "miniupnpd.log").c_str(), "w", stderr);
            freopen("/dev/null", "w", stdout);
            execlp("ip", "ip", "netns", "exec", router.c_str(), "miniupnpd", "-d", "-f",
                   (dir_ / "miniupnpd.conf").c_str(), "-P", (dir_ / "miniupnpd.pid").c_str(), nullptr);
            _exit(127);
        }
        // It answers once it says it listens on each of its sockets (on a busy machine the host's
        // two seconds for an answer were once over before it did).
        for (int i = 0; i < 500; ++i) {
            const std::string log = readFile(dir_ / "miniupnpd.log");
            const bool listens = log.find("starting") != std::string::npos &&
                                 (!upnp || log.find("HTTP listening on port") != std::string::npos) &&
                                 (!natpmp || log.find("Listening for NAT-PMP") != std::string::npos);
            if (listens) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void stopRouterDaemon() {
        if (daemonPid_ <= 0) return;
        kill(daemonPid_, SIGTERM);
        waitpid(daemonPid_, nullptr, 0);
        daemonPid_ = -1;
    }

    // The ports the router forwards to the inside now.
    std::string forwarded() {
        return output("ip netns exec " + router + " nft list chain inet filter prerouting_miniupnpd 2>&1");
    }

    const std::string host, router, guest;

private:
    Scratch dir_;
    pid_t daemonPid_ = -1;
};



TEST(BehindARouter, TheHostMapsItsPortAndTheGuestOutsideJoinsThePublicAddress) {
    const struct {
        const char* name;
        bool upnp, natpmp;
    } routers[] = {{"upnp", true, false}, {"natpmp", false, true}};
    for (const auto& kind : routers) {
        SCOPED_TRACE(kind.name);
        HomeNetwork net(std::to_string(getpid()) + kind.name[0]);
        const std::string why = net.up();
        if (!why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(net.startRouterDaemon(kind.upnp, kind.natpmp));
        Scratch host(std::string("router-host-") + kind.name), guest(std::string("router-guest-") + kind.name);
        Side h(host, script(true), {"--host", "0", "--map", "--code", "otter"}, {}, net.host);
        const std::string line = invitationLine(h);
        ASSERT_EQ(line.rfind("grubo --join 11.22.33.1:", 0), 0u) << h.err();
        EXPECT_NE(h.err().find("The router forwards 11.22.33.1:"), std::string::npos) << h.err();
        EXPECT_NE(net.forwarded().find("dnat ip to 192.168.77.2:"), std::string::npos) << net.forwarded();
        Side g(guest, script(false), pasted(line), {}, net.guest);
        EXPECT_EQ(h.wait(), 0) << h.err();
        EXPECT_EQ(g.wait(), 0) << g.err();
        const std::string picture = readFile(host / "round.png");
        EXPECT_FALSE(picture.empty());
        EXPECT_TRUE(picture == readFile(guest / "round.png"));
        // The session's end took the mapping away.
        EXPECT_EQ(net.forwarded().find("dnat"), std::string::npos) << net.forwarded();
        EXPECT_FALSE(fs::exists(host / "port-mapping.txt"));
    }
}

TEST(BehindARouter, WithoutAnAnswerTheHostSaysTheRouterMapsNothingAndWaitsOn) {
    HomeNetwork net(std::to_string(getpid()) + "q");
    const std::string why = net.up();
    if (!why.empty()) GTEST_SKIP() << why;
    Scratch host("router-quiet-host");
    Side h(host, script(true), {"--host", "0", "--map"}, {}, net.host);
    ASSERT_FALSE(invitationLine(h).empty()) << h.err();
    EXPECT_NE(h.err().find("\nThe router maps no port (no UPnP or NAT-PMP answer)\n"), std::string::npos) << h.err();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(h.running()) << h.err();
    h.signal(SIGTERM);
    EXPECT_EQ(h.wait(10), 0) << h.err();
}

TEST(BehindARouter, AMappingLeftByAHostThatDiedIsRemovedAtTheNextStart) {
    HomeNetwork net(std::to_string(getpid()) + "k");
    const std::string why = net.up();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(net.startRouterDaemon(true, true));
    Scratch host("router-killed-host");
    {
        Side h(host, script(true), {"--host", "0", "--map"}, {}, net.host);
        ASSERT_FALSE(invitationLine(h).empty()) << h.err();
        h.killNow();
    }
    ASSERT_NE(net.forwarded().find("dnat"), std::string::npos) << net.forwarded();
    ASSERT_TRUE(fs::exists(host / "port-mapping.txt"));
    // Any start of the program: here one that ends after a few ticks.
    Side again(host, "", {}, {"GRUBO_MAX_TICKS=5"}, net.host);
    EXPECT_EQ(again.wait(20), 124) << again.err();
    EXPECT_EQ(net.forwarded().find("dnat"), std::string::npos) << net.forwarded();
    EXPECT_FALSE(fs::exists(host / "port-mapping.txt"));
}

}  // namespace
