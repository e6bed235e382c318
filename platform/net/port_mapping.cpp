/*
 * Gets a UDP port forwarded by trying UPnP and then NAT-PMP, and remembers the result so that it
 * can be undone. A success is kept twice: in made, from which removePortMapping works, and in a
 * small text file, from which a later start works. Leftovers must be cleared before mapPort is
 * called: a new mapping overwrites the file, and the cleanup would take this process's own record
 * for a leftover. made has no lock, and the session runs mapPort on another thread, so removal has
 * to wait until that call has returned, as endSession does.
 */
#include "platform/net/port_mapping.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/host/files_directory.h"
#include "platform/net/link.h"

namespace platform::net {
namespace {

// Long enough for any session; a mapping nobody removed goes by itself after that.
constexpr int leaseSeconds = 7200;
// Spent once on the UPnP search and again on each NAT-PMP request, so a network where nobody
// answers costs about 2 + 2 seconds.
constexpr int answerWithinMs = 2000;
constexpr const char* recordName = "port-mapping.txt";
constexpr const char* mappingName = "grubo";

// What is needed to remove a mapping: how it was made and where.
struct Record {
    std::string protocol;  // "upnp" or "natpmp"
    std::string controlUrl, serviceType;  // upnp
    uint16_t privatePort = 0, publicPort = 0;
    // Lets a later start tell a mapping still in use from one whose owner is gone.
    long pid = 0;
};

Record made;  // the mapping of this program (protocol empty: none)

std::string recordPath() { return filesDirectory() + "/" + recordName; }

// One field a line, in the order readRecord expects. Empty fields still take their line: a NAT-PMP
// record has two blank lines before its ports.
void writeRecord(const Record& r) {
    std::ofstream out(recordPath(), std::ios::trunc);
    out << r.protocol << "\n" << r.controlUrl << "\n" << r.serviceType << "\n" << r.privatePort << "\n"
        << r.publicPort << "\n" << r.pid << "\n";
}

// False when a line is missing, a number does not parse or the protocol is unknown; r may then be
// partly filled and must not be used.
bool readRecord(Record& r) {
    std::ifstream in(recordPath());
    std::string privatePort, publicPort, pid;
    if (!std::getline(in, r.protocol) || !std::getline(in, r.controlUrl) || !std::getline(in, r.serviceType) ||
        !std::getline(in, privatePort) || !std::getline(in, publicPort) || !std::getline(in, pid))
        return false;
    try {
        r.privatePort = uint16_t(std::stoul(privatePort));
        r.publicPort = uint16_t(std::stoul(publicPort));
        r.pid = std::stol(pid);
    } catch (...) {
        return false;
    }
    return r.protocol == "upnp" || r.protocol == "natpmp";
}

// One request to the NAT-PMP gateway and its answer, within the time limit. 0, or the library's
// error (NATPMP_TRYAGAIN when nobody answered).
int natpmpAnswer(natpmp_t& n, natpmpresp_t& response) {
    const uint64_t until = nowMs() + answerWithinMs;
    int r = NATPMP_TRYAGAIN;
    while (r == NATPMP_TRYAGAIN && nowMs() < until) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(n.s, &fds);
        timeval timeout{};
        getnatpmprequesttimeout(&n, &timeout);
        const uint64_t left = until - nowMs();
        // The library's own retry interval may reach past the deadline, so the wait is cut to what
        // is left: 1500 ms becomes 1 s and 500000 us.
        if (uint64_t(timeout.tv_sec) * 1000 + uint64_t(timeout.tv_usec) / 1000 > left) {
            timeout.tv_sec = long(left / 1000);
            timeout.tv_usec = long(left % 1000) * 1000;
        }
        // The result is not needed: after data or a timeout alike, the next call either reads the
        // answer or repeats the request when that is due.
        select(n.s + 1, &fds, nullptr, nullptr, &timeout);
        r = readnatpmpresponseorretry(&n, &response);
    }
    return r;
}

const char* natpmpReason(int error) {
    switch (error) {
        case NATPMP_ERR_NOTAUTHORIZED: return "not authorized";
        case NATPMP_ERR_NETWORKFAILURE: return "the router has no connection to the internet";
        case NATPMP_ERR_OUTOFRESOURCES: return "the router has no room for another mapping";
        case NATPMP_ERR_UNSUPPORTEDOPCODE: return "the router does not map ports";
        default: return "error";
    }
}

// The router's answers that are a refusal, not an absence.
bool natpmpRefusal(int error) {
    return error == NATPMP_ERR_NOTAUTHORIZED || error == NATPMP_ERR_NETWORKFAILURE ||
           error == NATPMP_ERR_OUTOFRESOURCES || error == NATPMP_ERR_UNSUPPORTEDOPCODE;
}

void mapWithUpnp(uint16_t port, PortMappingResult& result) {
    int error = 0;
    // One search, for gateways of any version (a device answers for the versions below its own);
    // the library's usual list asks again for each of four kinds, each taking the whole time.
    const char* const gateways[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1", nullptr};
    UPNPDev* devices =
        upnpDiscoverDevices(gateways, answerWithinMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
    if (!devices) return;
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    const int found = UPNP_GetValidIGD(devices, &urls, &data, lanAddress, sizeof lanAddress);
    freeUPNPDevlist(devices);
    // 1 is a connected gateway, 2 one that reports no connection; both are tried. Any other
    // non-zero result has filled urls too, so it is freed before leaving. The result stays
    // unavailable, and mapPort goes on to NAT-PMP.
    if (found != 1 && found != 2) {
        if (found) FreeUPNPUrls(&urls);
        return;
    }
    char external[40] = {};
    in_addr parsed{};
    // Not knowing the public address does not stop the mapping; an empty one makes line() name the
    // port alone.
    if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) != UPNPCOMMAND_SUCCESS ||
        inet_pton(AF_INET, external, &parsed) != 1)
        external[0] = 0;
    const std::string portText = std::to_string(port);
    int r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, portText.c_str(), portText.c_str(),
                                lanAddress, mappingName, "UDP", nullptr, std::to_string(leaseSeconds).c_str());
    // Some routers keep only mappings without an end (OnlyPermanentLeasesSupported).
    if (r == 725)
        r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, portText.c_str(), portText.c_str(),
                                lanAddress, mappingName, "UDP", nullptr, "0");
    if (r == UPNPCOMMAND_SUCCESS) {
        result.kind = PortMappingResult::mapped;
        result.publicAddress = external;
        result.publicPort = port;
        // The URL and service type are copied into strings here, so the record outlives
        // FreeUPNPUrls below.
        made = {"upnp", urls.controlURL, data.first.servicetype, port, port, long(getpid())};
        writeRecord(made);
    } else {
        result.kind = PortMappingResult::refused;
        result.reason = strupnperror(r) ? strupnperror(r) : "error " + std::to_string(r);
    }
    FreeUPNPUrls(&urls);
}

// Asks for the public address first and for the mapping only once that is answered, so a silent
// gateway costs one time limit, not two. Failures before that which are no refusal leave the
// result unavailable.
void mapWithNatpmp(uint16_t port, PortMappingResult& result) {
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) < 0) return;
    natpmpresp_t response{};
    bool answered = false;
    if (sendpublicaddressrequest(&n) >= 0) {
        const int r = natpmpAnswer(n, response);
        if (r == 0) {
            answered = true;
            char address[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &response.pnu.publicaddress.addr, address, sizeof address);
            result.publicAddress = address;
        } else if (natpmpRefusal(r)) {
            result.kind = PortMappingResult::refused;
            result.reason = natpmpReason(r);
            closenatpmp(&n);
            return;
        }
    }
    if (answered && sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, port, leaseSeconds) >= 0) {
        const int r = natpmpAnswer(n, response);
        if (r == 0) {
            result.kind = PortMappingResult::mapped;
            // The router may grant another port than the one asked for: asked for 5000 it may give
            // 5001. The record then holds 5000 as private and 5001 as public, and players must be
            // told 5001.
            result.publicPort = response.pnu.newportmapping.mappedpublicport;
            made = {"natpmp", "", "", port, result.publicPort, long(getpid())};
            writeRecord(made);
        } else {
            // The gateway has already answered once, so even silence counts as a refusal here, not
            // as an absent router.
            result.kind = PortMappingResult::refused;
            result.reason = natpmpRefusal(r)       ? natpmpReason(r)
                            : r == NATPMP_TRYAGAIN ? "no answer to the mapping request"
                                                   : "error " + std::to_string(r);
        }
    }
    closenatpmp(&n);
}

// UPnP finds the mapping by its public port, NAT-PMP by its private one, which is why a record
// keeps both. Failure is not reported, and the callers drop their record either way.
void removeMapping(const Record& r) {
    if (r.protocol == "upnp") {
        UPNP_DeletePortMapping(r.controlUrl.c_str(), r.serviceType.c_str(), std::to_string(r.publicPort).c_str(),
                               "UDP", nullptr);
    } else if (r.protocol == "natpmp") {
        natpmp_t n;
        if (initnatpmp(&n, 0, 0) < 0) return;
        natpmpresp_t response{};
        // A lifetime of 0 removes the mapping of the private port.
        if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, r.privatePort, 0, 0) >= 0) natpmpAnswer(n, response);
        closenatpmp(&n);
    }
}

}  // namespace

std::string PortMappingResult::line() const {
    switch (kind) {
        case mapped:
            // A router may map the port and not say its own address.
            if (publicAddress.empty()) return "The router forwards port " + std::to_string(publicPort) + " to this machine";
            return "The router forwards " + publicAddress + ":" + std::to_string(publicPort) + " to this machine";
        case refused: return "The router refused to map the port: " + reason;
        case unavailable: break;
    }
    return "The router maps no port (no UPnP or NAT-PMP answer)";
}

// Each protocol fills its own result, so the NAT-PMP attempt cannot overwrite UPnP's reason. If
// UPnP found nothing and NAT-PMP was refused, the NAT-PMP refusal is returned; if neither
// answered, the result is unavailable.
PortMappingResult mapPort(uint16_t port) {
    PortMappingResult upnp, natpmp;
    mapWithUpnp(port, upnp);
    if (upnp.kind == PortMappingResult::mapped) return upnp;
    mapWithNatpmp(port, natpmp);
    if (natpmp.kind == PortMappingResult::mapped) return natpmp;
    // Refused by both: UPnP's words say more ("Action not authorized", "ConflictInMappingEntry").
    return upnp.kind == PortMappingResult::refused ? upnp : natpmp;
}

void removePortMapping() {
    if (made.protocol.empty()) return;
    removeMapping(made);
    // Makes a second call do nothing. The file goes last, so a program that dies during the
    // removal still leaves its record for the next start.
    made = Record{};
    remove(recordPath().c_str());
}

void removeLeftoverPortMapping() {
    Record r;
    if (access(recordPath().c_str(), F_OK) != 0) return;
    // Signal 0 sends nothing and only tests whether the process exists. A record with this
    // process's own number comes from an earlier program that had the same one, so it is removed.
    // An unreadable record removes no mapping, but its file is still deleted.
    if (readRecord(r)) {
        // A program still running keeps its own.
        if (r.pid > 0 && r.pid != long(getpid()) && kill(pid_t(r.pid), 0) == 0) return;
        removeMapping(r);
    }
    remove(recordPath().c_str());
}

}  // namespace platform::net
