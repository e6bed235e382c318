// What the host gives a friend: the addresses this machine can be reached at and the line that
// joins its session, and the short codes of easy words that `--code` alone makes up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

// This machine's IPv4 addresses on its networks (the loopback address only when there is no other).
std::vector<std::string> localAddresses();

// Three easy words joined by dashes, picked at random.
std::string makeUpCode();

// "grubo --join ADDRESS:PORT --code CODE" (without --code when there is none).
std::string joinLine(const std::string& address, uint16_t port, const std::string& code);

// The lines of the invitation: the addresses (the public one first, when the router forwards
// the port) and the join line for the best of them.
std::vector<std::string> invitation(const std::vector<std::string>& local, const std::string& publicAddress,
                                    uint16_t localPort, uint16_t publicPort, const std::string& code);

// Addresses of the IPv6 kind ("[::1]:P", "::1"), which the network library cannot reach.
bool looksLikeIpv6(const std::string& address);

}  // namespace platform::net
