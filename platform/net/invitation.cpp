/*
 * Builds the text a host shows so that another player can join: the machine's IPv4 addresses, a
 * spoken code of three words, and the command line to paste. localAddresses and makeUpCode supply
 * values that a caller can hand to invitation, which does no lookup of its own and uses joinLine
 * for the last line.
 */
#include "platform/net/invitation.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <random>

namespace platform::net {
namespace {

// Short, common and hard to mistype or mishear: a code is read out over the phone as often as it
// is pasted.
const char* const words[] = {
    "apple", "bird",  "boat",  "bread", "cake",  "cat",   "cloud", "corn",  "cow",   "desk",  "dog",   "door",
    "duck",  "egg",   "fish",  "flag",  "frog",  "gate",  "goat",  "grass", "hat",   "hill",  "horse", "house",
    "jam",   "key",   "kite",  "lake",  "lamp",  "leaf",  "lemon", "lion",  "milk",  "moon",  "mouse", "nest",
    "owl",   "pear",  "pig",   "plum",  "pond",  "rain",  "river", "road",  "rock",  "rose",  "salt",  "sand",
    "sheep", "ship",  "shoe",  "snow",  "sock",  "star",  "stone", "sun",   "table", "tea",   "tree",  "train",
    "wall",  "whale", "wind",  "wolf",
};
// 64 words, so the three draws in makeUpCode give 64 * 64 * 64 = 262144 codes; a word may come up
// twice in one code.
constexpr size_t wordCount = sizeof words / sizeof words[0];

}  // namespace

std::vector<std::string> localAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (const ifaddrs* a = list; a; a = a->ifa_next) {
            // An interface may have no address at all, so the null test must come before the
            // family is read.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
            if (a->ifa_flags & IFF_LOOPBACK) continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            // An address carried by two interfaces is listed once.
            if (std::find(found.begin(), found.end(), text) == found.end()) found.emplace_back(text);
        }
        freeifaddrs(list);
    }
    // Keeps the list from ever being empty, which invitation relies on when it takes
    // local.front().
    if (found.empty()) found.emplace_back("127.0.0.1");
    return found;
}

std::string makeUpCode() {
    std::random_device random;
    std::string code;
    for (int i = 0; i < 3; ++i) {
        if (i) code += '-';
        code += words[random() % wordCount];
    }
    return code;
}

std::string joinLine(const std::string& address, uint16_t port, const std::string& code) {
    std::string line = "grubo --join " + address + ":" + std::to_string(port);
    if (!code.empty()) line += " --code " + code;
    return line;
}

// Without a public address the line to paste uses the first local one, so local must then hold at
// least one entry. The public address goes with publicPort, which may differ from the local port.
std::vector<std::string> invitation(const std::vector<std::string>& local, const std::string& publicAddress,
                                    uint16_t localPort, uint16_t publicPort, const std::string& code) {
    std::vector<std::string> lines;
    if (!publicAddress.empty())
        lines.push_back("Over the internet: " + publicAddress + ":" + std::to_string(publicPort));
    std::string here;
    for (const std::string& a : local) here += (here.empty() ? "" : ", ") + a + ":" + std::to_string(localPort);
    lines.push_back("On this network: " + here);
    lines.push_back("The other player pastes:");
    lines.push_back(publicAddress.empty() ? joinLine(local.front(), localPort, code)
                                          : joinLine(publicAddress, publicPort, code));
    return lines;
}

bool looksLikeIpv6(const std::string& address) {
    // One colon may just set off a port, as in "name:5000", so it takes two, or a leading '[', to
    // count as IPv6.
    return (!address.empty() && address.front() == '[') || std::count(address.begin(), address.end(), ':') > 1;
}

}  // namespace platform::net
