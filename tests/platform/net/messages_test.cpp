// The bytes of an online session: every message comes back as it was sent, and a packet that is
// short, long, of an unknown kind or with a field out of its range is dropped whole.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/net/invitation.h"
#include "platform/net/messages.h"
#include "platform/net/port_mapping.h"
#include "platform/net/session.h"
#include "platform/net/starting_files.h"

using namespace platform::net;

namespace {

Message inputMessage() {
    Message m;
    m.type = MessageType::input;
    m.input.ticksReceived = 41;
    m.input.hashesReceived = 2;
    m.input.clocksReceived = 1;
    m.input.firstTick = 40;
    m.input.ticks = {{}, {{WireEvent::press, 163}, {WireEvent::character, 'a'}}, {{WireEvent::release, 163}}};
    m.input.firstHash = 1;
    m.input.hashes = {0x0123456789ABCDEFull};
    m.input.firstClock = 0;
    m.input.clocks = {{13, 17, 7, 42}};
    return m;
}

std::vector<uint8_t> bytesOf(const Message& m) { return encodeMessage(m); }

bool decodes(const std::vector<uint8_t>& bytes) {
    Message m;
    return decodeMessage(bytes.data(), bytes.size(), m);
}

TEST(NetMessages, EveryKindComesBackAsSent) {
    std::vector<Message> all;
    Message hello;
    hello.type = MessageType::hello;
    hello.hello.build = "2a17f62917ca";
    hello.hello.banks = {"1c0e", "77aa"};
    hello.hello.code = "otter";
    hello.hello.delay = 3;
    all.push_back(hello);
    Message refuse;
    refuse.type = MessageType::refuse;
    refuse.reason = "wrong code";
    all.push_back(refuse);
    Message setup;
    setup.type = MessageType::setup;
    setup.setup.delay = 4;
    setup.setup.roundTripMs = 101;
    setup.setup.arguments = {"/R2", "/b200"};
    setup.setup.settings = {{"BLASTER", false, ""}, {"GRUBO_DSP", true, "2.01"}};
    setup.setup.files = {{"CAVE.lev", std::string(176400, '\xA0')}, {"grubo.opt", "GRUBO\r\n"}};
    all.push_back(setup);
    Message bye = inputMessage();
    bye.type = MessageType::bye;
    all.push_back(inputMessage());
    all.push_back(bye);
    Message sync;
    sync.type = MessageType::outOfSync;
    sync.tick = 210;
    all.push_back(sync);
    for (const Message& sent : all) {
        const std::vector<uint8_t> bytes = bytesOf(sent);
        Message got;
        ASSERT_TRUE(decodeMessage(bytes.data(), bytes.size(), got)) << int(sent.type);
        EXPECT_EQ(encodeMessage(got), bytes) << int(sent.type);
    }
}

TEST(NetMessages, AShortOrLongPacketIsDroppedWhole) {
    const std::vector<uint8_t> bytes = bytesOf(inputMessage());
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(decodes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)))) << length;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(decodes(longer));
    EXPECT_TRUE(decodes(bytes));
}

TEST(NetMessages, FieldsOutOfTheirRangeAreDropped) {
    struct Case {
        const char* what;
        void (*spoil)(Message&);
    } cases[] = {
        {"key code 0", [](Message& m) { m.input.ticks[1][0].value = 0; }},
        {"key code 172", [](Message& m) { m.input.ticks[2][0].value = 172; }},
        {"event of no kind", [](Message& m) { m.input.ticks[1][0].kind = WireEvent::Kind(3); }},
        {"character 0", [](Message& m) { m.input.ticks[1][1].value = 0; }},
        {"hour 24", [](Message& m) { m.input.clocks[0].hours = 24; }},
        {"hundredths 100", [](Message& m) { m.input.clocks[0].hundredths = 100; }},
        {"too many events in a tick",
         [](Message& m) { m.input.ticks[0].assign(maxEventsPerTick + 1, {WireEvent::press, 30}); }},
        {"too many ticks", [](Message& m) { m.input.ticks.resize(maxTicksPerMessage + 1); }},
        {"ticks past 32 bits", [](Message& m) { m.input.firstTick = 0xFFFFFFFFu; }},
    };
    for (const Case& c : cases) {
        Message m = inputMessage();
        c.spoil(m);
        EXPECT_FALSE(decodes(bytesOf(m))) << c.what;
    }
    EXPECT_FALSE(decodes({99})) << "a message of no kind";
    Message setup;
    setup.type = MessageType::setup;
    setup.setup.delay = 0;
    EXPECT_FALSE(decodes(bytesOf(setup))) << "no input delay";
    setup.setup.delay = 1;
    setup.setup.files = {{"BIG.lev", std::string(maxFileSize + 1, 'x')}};
    EXPECT_FALSE(decodes(bytesOf(setup))) << "a file larger than an arena";
}

TEST(NetMessages, TheGuestTakesOnlyPlainNamesOfTheGamesFiles) {
    const struct {
        const char* name;
        bool taken;
    } names[] = {
        {"CAVE.lev", true}, {"GRUBO.dat", true}, {"names.dat", true}, {"grubo.opt", true}, {"A.LEV", true},
        {"../CAVE.lev", false}, {"sub/CAVE.lev", false}, {".lev", false}, {"TOOLONGXX.lev", false},
        {"CAVE.levx", false}, {"CAVE", false}, {"run.sh", false}, {"other.opt", false}, {"CA VE.lev", false},
        {"CAVE.lev/", false}, {"/etc/x.dat", false},
    };
    for (const auto& n : names) EXPECT_EQ(acceptableFileName(n.name), n.taken) << n.name;
    platform::net::Setup twice;
    twice.files = {{"CAVE.lev", ""}, {"cave.LEV", ""}};
    std::string why;
    EXPECT_FALSE(acceptableSetup(twice, why));
    platform::net::Setup foreignSetting;
    foreignSetting.settings = {{"LD_PRELOAD", true, "/tmp/x.so"}};
    EXPECT_FALSE(acceptableSetup(foreignSetting, why));
    platform::net::Setup fine;
    fine.files = {{"CAVE.lev", ""}};
    fine.settings = {{"BLASTER", true, "A220 I7 D1"}};
    EXPECT_TRUE(acceptableSetup(fine, why)) << why;
}

TEST(NetOptions, TheSessionsOptionsAreTakenOffTheCommandLine) {
    const struct {
        std::vector<std::string> given, left;
        SessionOptions::Role role;
        uint16_t port;
        std::string address, code;
        int delay;
    } cases[] = {
        {{"/R2", "--host", "/b200"}, {"/R2", "/b200"}, SessionOptions::host, defaultPort, "", "", -1},
        {{"--host", "0", "--code", "otter"}, {}, SessionOptions::host, 0, "", "otter", -1},
        {{"--host=5000", "--delay", "3"}, {}, SessionOptions::host, 5000, "", "", 3},
        {{"--join", "example.org"}, {}, SessionOptions::guest, defaultPort, "example.org", "", -1},
        {{"--join=10.0.0.2:4000", "/1Zed"}, {"/1Zed"}, SessionOptions::guest, 4000, "10.0.0.2", "", -1},
        {{"/R1"}, {"/R1"}, SessionOptions::none, defaultPort, "", "", -1},
        {{"--host", "--map"}, {}, SessionOptions::host, defaultPort, "", "", -1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.given;
        SessionOptions o;
        std::string error;
        ASSERT_TRUE(takeSessionOptions(args, o, error)) << error;
        EXPECT_EQ(args, c.left);
        EXPECT_EQ(o.role, c.role);
        EXPECT_EQ(o.port, c.port);
        EXPECT_EQ(o.address, c.address);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.delay, c.delay);
    }
    const std::vector<std::vector<std::string>> wrong = {
        {"--join"}, {"--join", ":80"}, {"--join", "host:99999"}, {"--host", "--delay", "0"},
        {"--code", "otter"}, {"--host", "--delay", "x"}, {"--map"}, {"--no-map", "/R2"},
    };
    for (const auto& w : wrong) {
        std::vector<std::string> args = w;
        SessionOptions o;
        std::string error;
        EXPECT_FALSE(takeSessionOptions(args, o, error)) << w[0] << (w.size() > 1 ? " " + w[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(NetOptions, CodeAloneMakesUpAShortCodeOfEasyWords) {
    const std::vector<std::vector<std::string>> given = {
        {"--host", "--code"}, {"--host", "--code", "/C2"}, {"--code", "--host", "0"}, {"--code", "-x", "--host"}};
    std::set<std::string> codes;
    for (const auto& g : given) {
        std::vector<std::string> args = g;
        SessionOptions o;
        std::string error;
        ASSERT_TRUE(takeSessionOptions(args, o, error)) << error;
        EXPECT_TRUE(std::regex_match(o.code, std::regex("[a-z]{2,5}-[a-z]{2,5}-[a-z]{2,5}"))) << o.code;
        codes.insert(o.code);
        // What follows is read as ever: a switch of the game stays for the game.
        if (g.size() == 3 && g[2] == "/C2") {
            EXPECT_EQ(args, std::vector<std::string>{"/C2"});
        }
    }
    EXPECT_GT(codes.size(), 1u) << "the same code every time";
}

TEST(NetOptions, TheRouterIsAskedInAWindowUnlessToldOtherwise) {
    const struct {
        std::vector<std::string> given;
        SessionOptions::Mapping mapping;
    } cases[] = {
        {{"--host"}, SessionOptions::mapByDefault},
        {{"--host", "--map"}, SessionOptions::mapAlways},
        {{"--no-map", "--host", "0"}, SessionOptions::mapNever},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.given;
        SessionOptions o;
        std::string error;
        ASSERT_TRUE(takeSessionOptions(args, o, error)) << error;
        EXPECT_EQ(o.mapping, c.mapping);
        EXPECT_TRUE(args.empty());
    }
}

TEST(NetOptions, AddressesOfTheIpv6KindAreReadAndGetAClearMessage) {
    for (const char* address : {"[::1]:24999", "::1", "[fe80::1%eth0]", "2001:db8::7:14770"}) {
        std::vector<std::string> args = {"--join", address};
        SessionOptions o;
        std::string error;
        EXPECT_FALSE(takeSessionOptions(args, o, error)) << address;
        EXPECT_EQ(error, std::string("--join ") + address +
                             ": addresses of the IPv6 kind cannot be reached (grubo plays over IPv4 only); give the "
                             "host's IPv4 address or name");
    }
}

TEST(NetInvitation, TheLineToPasteHasThePortAndTheCodeAndPrefersThePublicAddress) {
    EXPECT_EQ(joinLine("10.0.0.2", 14770, "owl-tea-sun"), "grubo --join 10.0.0.2:14770 --code owl-tea-sun");
    EXPECT_EQ(joinLine("10.0.0.2", 5000, ""), "grubo --join 10.0.0.2:5000");
    const auto mapped = invitation({"192.168.1.5", "10.8.0.3"}, "11.22.33.1", 14770, 14771, "owl");
    EXPECT_EQ(mapped, (std::vector<std::string>{"Over the internet: 11.22.33.1:14771",
                                                "On this network: 192.168.1.5:14770, 10.8.0.3:14770",
                                                "The other player pastes:", "grubo --join 11.22.33.1:14771 --code owl"}));
    const auto local = invitation({"192.168.1.5"}, "", 14770, 0, "");
    EXPECT_EQ(local.back(), "grubo --join 192.168.1.5:14770");
    EXPECT_FALSE(localAddresses().empty());
}

TEST(NetInvitation, WhatTheRouterDidIsSaidInOneLine) {
    PortMappingResult r;
    EXPECT_EQ(r.line(), "The router maps no port (no UPnP or NAT-PMP answer)");
    r.kind = PortMappingResult::refused;
    r.reason = "Action not authorized";
    EXPECT_EQ(r.line(), "The router refused to map the port: Action not authorized");
    r.kind = PortMappingResult::mapped;
    r.publicAddress = "11.22.33.1";
    r.publicPort = 14770;
    EXPECT_EQ(r.line(), "The router forwards 11.22.33.1:14770 to this machine");
    r.publicAddress.clear();
    EXPECT_EQ(r.line(), "The router forwards port 14770 to this machine");
}

TEST(NetMessages, AMessageThatCannotBeReadSaysWhy) {
    Message setup;
    setup.type = MessageType::setup;
    std::vector<uint8_t> bytes = bytesOf(setup);
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "it is empty"},
        {{99}, "a message of an unknown kind (99)"},
        {std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), "it ends too soon"},
        {[&] { auto b = bytes; b.push_back(0); b.push_back(0); return b; }(), "2 bytes are left over at its end"},
        {[&] { auto b = bytes; b[1] = 0; return b; }(), "a value is out of its range"},  // an input delay of 0
    };
    for (const auto& c : cases) {
        Message m;
        std::string why;
        EXPECT_FALSE(decodeMessage(c.bytes.data(), c.bytes.size(), m, &why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
