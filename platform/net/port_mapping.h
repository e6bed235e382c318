// Asking the home router to forward the host's port: UPnP-IGD first, then NAT-PMP (which routers
// speaking PCP answer too). A mapping made is written down in the files directory until it is
// removed, so that one left by a program that died is removed at the next start.
#pragma once

#include <cstdint>
#include <string>

namespace platform::net {

struct PortMappingResult {
    enum Kind { mapped, unavailable, refused } kind = unavailable;
    std::string publicAddress;  // mapped: the router's address on the internet
    uint16_t publicPort = 0;
    std::string reason;  // refused: the router's words
    // The one line that tells the player what happened.
    std::string line() const;
};

// Asks the routers of this machine's network to forward UDP port to it (a few seconds at the
// most when nobody answers). The mapping lasts until removePortMapping, or two hours.
PortMappingResult mapPort(uint16_t port);
// Removes the mapping mapPort made, if any.
void removePortMapping();
// Removes a mapping a program that ended without removing it left behind.
void removeLeftoverPortMapping();

}  // namespace platform::net
