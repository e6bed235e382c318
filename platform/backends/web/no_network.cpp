// The network of online play, as the web page has it: none. A browser has no UDP socket, so
// --host and --join end with a plain message instead of a link that never comes up, and there is
// no router to ask for a port.
#include <chrono>

#include "platform/net/link.h"
#include "platform/net/port_mapping.h"

namespace platform::net {

namespace {
const char* const noNetwork = "online play is not in the web page (a browser has no UDP); play it on Linux";
}

uint64_t nowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Link::Link() = default;
Link::~Link() = default;

bool Link::listen(uint16_t, std::string& error) {
    error = noNetwork;
    return false;
}

void Link::limitPacketSize(size_t) {}

bool Link::connect(const std::string&, uint16_t, std::string& error) {
    error = noNetwork;
    return false;
}

Link::Event Link::service(uint32_t) { return {}; }
void Link::send(const std::vector<uint8_t>&, bool) {}
void Link::flush() {}
void Link::disconnect(uint32_t) {}
void Link::dropPeer() {}
int Link::interceptDatagram() { return 0; }
void Link::releaseHeldDatagrams() {}
void Link::useToken(uint64_t, bool) {}

// mapPort's only answer in the page.
std::string PortMappingResult::line() const { return "The router maps no port (online play is not in the web page)"; }
PortMappingResult mapPort(uint16_t) { return {}; }
void removePortMapping() {}
void removeLeftoverPortMapping() {}

}  // namespace platform::net
