#include "platform/net/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "platform/backends/backend.h"
#include "platform/net/invitation.h"
#include "platform/net/link.h"
#include "platform/net/messages.h"
#include "platform/net/port_mapping.h"
#include "platform/net/starting_files.h"

#if __has_include("build_id.h")
#include "build_id.h"
#else
#define GRUBO_BUILD_ID "unknown"
#endif

namespace platform::net {
namespace {

constexpr uint64_t lostAfterMs = 5000;
// A side's own keys in a round's play act on the tick they were read at, as offline: the window
// reads them at the tick point and the tick that follows is theirs. (With 1 they acted a tick
// later than offline, and a press showed 14 ms later in a window; the other side's keys are then
// always guessed, and a rollback goes one tick deeper.)
constexpr int maxRoundDelay = 0;
constexpr uint64_t titleAfterMs = 500;
constexpr uint64_t hashEvery = 35;
constexpr double tickMs = 1000.0 / 70;
// This side's input goes out once a tick, at the tick; while this side waits or sleeps, what the
// other side has not acknowledged goes out again once half a tick after the tick's packet, and
// then once a tick while this side still waits. Every packet carries all the ticks not yet
// acknowledged, so a lost one costs about half a tick, and a side sends 140 packets a second at
// the most (it sent one every 3 ms before).
constexpr uint64_t firstRepeatAfterMs = 7, repeatEveryMs = 14;
// Input packets stay below the usual datagram size, so none is split.
constexpr size_t inputPacketLimit = 1100;

enum Side { hostSide = 0, guestSide = 1 };

struct Session {
    SessionOptions options;
    detail::Backend* backend = nullptr;
    std::unique_ptr<Link> link;
    Side side = hostSide;
    bool started = false;
    bool failed = false;  // ended by an error of the session: no goodbye is sent
    int delay = 1;
    uint32_t roundTripMs = 0;

    // This side's stream: the events of ticks localFirst .. localFirst + local.size() - 1, from the
    // oldest the other side has not acknowledged. pending collects those not yet given a tick;
    // localLast is the last tick given.
    std::deque<std::vector<WireEvent>> local;
    uint64_t localFirst = 0, localLast = 0;
    std::vector<WireEvent> pending;
    // This side's events by tick, ownFirst on, kept while a tick may still be run again.
    std::deque<std::vector<WireEvent>> own;
    uint64_t ownFirst = 0;
    // The other side's stream: ticks remoteFirst .. remoteReceived - 1, kept the same way.
    std::deque<std::vector<WireEvent>> remote;
    uint64_t remoteFirst = 0, remoteReceived = 0;
    bool remoteEnded = false;

    // A round's play with rollback: the other side's keys of a tick not yet here are taken to be
    // held as they last were (no event), and a tick whose keys came otherwise is run again.
    int roundDelay = 1;
    bool rolling = false;
    // Every tick up to here was applied with the other side's own keys: confirmed.
    uint64_t confirmedTo = 0;
    // What is taken of a confirmed tick only: the desync hash and the pictures of a tick are kept
    // as the tick point left them, and go out once the ticks before it are confirmed.
    std::vector<std::pair<uint64_t, uint64_t>> pendingHashes;  // tick, hash
    struct Shot {
        uint64_t tick;
        std::string name;
        bool keepExisting;
        std::vector<uint8_t> page, dac;
    };
    std::vector<Shot> pendingShots;
    // The keys held as the confirmed ticks left them, for the recording (made of those only).
    bool recordHeld[2][256] = {};
    uint64_t rollbacks = 0, ticksRunAgain = 0, deepestRollback = 0;
    uint64_t ourTickUs[256] = {};
    // Whether a tick was last applied with the other side's keys guessed (they had not come).
    bool guessed[256] = {};

    std::vector<uint64_t> localHashes, remoteHashes;
    uint64_t hashesAcknowledged = 0, hashesCompared = 0;
    std::vector<ClockAnswer> clocks;  // the host's answers (sent, or received by the guest)
    uint64_t clocksAcknowledged = 0, clocksUsed = 0;

    // Who holds which key, for the merge: down while either side holds it; and whether the round is
    // ending (the round's play goes on in lockstep). Part of the round's state: a rollback puts it
    // back with the rest.
    struct Merge {
        bool held[2][256];
        bool ending;
    } merge = {};
    // What each held key of this side was sent as (0: not sent), for its release.
    int sentAs[256];
    bool lastPressSent = false;

    bool roundInPlay = false;
    uint8_t roundKeys[2][16] = {};
    int roundKeyCount = 0;

    uint64_t desyncAt = UINT64_MAX;
    bool paced = true;
    uint64_t nextTickAt = 0;  // microseconds, headless pacing
    uint64_t lastSentMs = 0;
    int repeatsSinceTick = 0;  // packets sent again since the tick's own
    uint64_t startedUs = 0;
    uint64_t waitedUs = 0, waitedLaterUs = 0;  // in all, and after the first second

    // When each of the other side's recent ticks arrived, and how early at the least they came
    // since the last report and in it (what this side reports), in microseconds.
    uint64_t arrivedUs[256] = {};
    uint64_t earliestSinceReport = UINT64_MAX;
    uint32_t earliestReported = 0;
    uint32_t theirEarliest = 0;
    bool theirEarliestKnown = false;
    bool titleShowsWaiting = false;

    std::future<PortMappingResult> mapping;  // the host's request to the router, while it runs
    bool settingsTaken = false;              // the guest runs with the host's settings
    bool cpuSettingTold[2] = {};
};

Session* session = nullptr;

uint64_t nowUs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// How long the window shows why the session ended before the program ends.
constexpr uint64_t lastWordMs = 2500;

[[noreturn]] void fail(const std::string& message, int code = 1) {
    fflush(stdout);
    fprintf(stderr, "%s\n", message.c_str());
    if (session) {
        session->failed = true;
        if (session->backend && !isHeadless()) {
            session->backend->showStatus(message);
            const uint64_t until = nowMs() + lastWordMs;
            while (nowMs() < until) {
                session->backend->poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    exitProgram(code);
}

// A message this side cannot read ends the session on both sides, with the reason on both.
[[noreturn]] void unreadable(const std::vector<uint8_t>& bytes, const std::string& why) {
    Session& s = *session;
    const bool setup = !bytes.empty() && bytes[0] == uint8_t(MessageType::setup);
    const std::string what = setup ? "a setup" : "a message";
    Message refuse;
    refuse.type = MessageType::refuse;
    const std::string whose = s.side == guestSide ? "the host's " : "the guest's ";
    refuse.reason = ("it cannot read " + whose + (setup ? "setup" : "message") + ": " + why).substr(0, maxTextLength);
    s.link->send(encodeMessage(refuse), true);
    s.link->disconnect(1000);
    fail((s.side == guestSide ? "The host sent " : "The other player sent ") + what +
         " this program cannot read: " + why);
}

void send(const Message& m, bool reliable) {
    session->link->send(encodeMessage(m), reliable);
    session->link->flush();
}

// Everything the other side has not acknowledged yet, as one input message.
Input unacknowledged() {
    Session& s = *session;
    Input in;
    in.ticksReceived = uint32_t(s.remoteReceived);
    in.hashesReceived = uint32_t(s.remoteHashes.size());
    in.clocksReceived = s.side == guestSide ? uint32_t(s.clocks.size()) : 0;
    in.firstTick = uint32_t(s.localFirst);
    size_t bytes = 40;
    for (const auto& tick : s.local) {
        if (in.ticks.size() >= maxTicksPerMessage || bytes + 1 + tick.size() * 2 > inputPacketLimit) break;
        bytes += 1 + tick.size() * 2;
        in.ticks.push_back(tick);
    }
    in.firstHash = uint32_t(s.hashesAcknowledged);
    for (uint64_t k = s.hashesAcknowledged; k < s.localHashes.size() && in.hashes.size() < maxHashesPerMessage; ++k)
        in.hashes.push_back(s.localHashes[k]);
    if (s.side == hostSide) {
        in.firstClock = uint32_t(s.clocksAcknowledged);
        for (uint64_t k = s.clocksAcknowledged; k < s.clocks.size() && in.clocks.size() < maxClocksPerMessage; ++k)
            in.clocks.push_back(s.clocks[k]);
    }
    return in;
}

// The host measures the round trip with pings, reliable like the rest of the handshake.
void answerPing(const Message& ping) {
    Message pong;
    pong.type = MessageType::pong;
    pong.sequence = ping.sequence;
    send(pong, true);
}

void sendInput() {
    Message m;
    m.type = MessageType::input;
    m.input = unacknowledged();
    m.input.earliestUs = session->earliestReported;
    send(m, false);
    session->lastSentMs = nowMs();
}

// How early (negative: late) the other side's input of a tick came, against this side's tick: the
// least of each half second is reported to the other side (keepInStep).
constexpr int64_t marginBias = 500000;
void noteMargin(int64_t marginUs) {
    Session& s = *session;
    const uint64_t biased = uint64_t(std::clamp<int64_t>(marginUs + marginBias, 1, 2 * marginBias));
    if (biased < s.earliestSinceReport) s.earliestSinceReport = biased;
}

void takeInput(const Input& in) {
    Session& s = *session;
    // Acknowledgements only ever move forward; an old packet arriving late says less.
    while (s.localFirst < in.ticksReceived && !s.local.empty()) {
        s.local.pop_front();
        ++s.localFirst;
    }
    if (in.hashesReceived > s.hashesAcknowledged && in.hashesReceived <= s.localHashes.size())
        s.hashesAcknowledged = in.hashesReceived;
    if (s.side == hostSide && in.clocksReceived > s.clocksAcknowledged && in.clocksReceived <= s.clocks.size())
        s.clocksAcknowledged = in.clocksReceived;
    for (size_t i = 0; i < in.ticks.size(); ++i)
        if (in.firstTick + i == s.remoteReceived) {
            s.remote.push_back(in.ticks[i]);
            const uint64_t t = s.remoteReceived;
            s.arrivedUs[t % 256] = nowUs();
            // Late for a tick this side has passed (rollback): the margin is known now.
            if (s.rolling && t <= ticks() && t + 200 > ticks()) noteMargin(int64_t(s.ourTickUs[t % 256]) - int64_t(nowUs()));
            ++s.remoteReceived;
        }
    for (size_t i = 0; i < in.hashes.size(); ++i)
        if (in.firstHash + i == s.remoteHashes.size()) s.remoteHashes.push_back(in.hashes[i]);
    s.theirEarliest = in.earliestUs;
    s.theirEarliestKnown = in.earliestUs != 0;
    if (s.side == guestSide)
        for (size_t i = 0; i < in.clocks.size(); ++i)
            if (in.firstClock + i == s.clocks.size()) s.clocks.push_back(in.clocks[i]);
}

void compareHashes() {
    Session& s = *session;
    while (s.hashesCompared < s.localHashes.size() && s.hashesCompared < s.remoteHashes.size()) {
        const uint64_t k = s.hashesCompared++;
        if (s.localHashes[k] != s.remoteHashes[k]) {
            Message m;
            m.type = MessageType::outOfSync;
            m.tick = uint32_t(hashEvery * (k + 1));
            send(m, true);
            s.link->disconnect(200);
            fail("Out of sync with the other player at tick " + std::to_string(m.tick));
        }
    }
}

// One event of the link, in a running session.
void handle(const Link::Event& e) {
    Session& s = *session;
    if (e.kind == Link::Event::disconnected) {
        if (s.remoteEnded) return;
        fail("Connection to the other player lost");
    }
    if (e.kind != Link::Event::received) return;
    Message m;
    std::string why;
    if (!decodeMessage(e.data.data(), e.data.size(), m, &why)) unreadable(e.data, why);
    switch (m.type) {
        case MessageType::input: takeInput(m.input); break;
        case MessageType::bye:
            takeInput(m.input);
            s.remoteEnded = true;
            break;
        case MessageType::outOfSync:
            s.link->disconnect(200);
            fail("Out of sync with the other player at tick " + std::to_string(m.tick));
        case MessageType::ping:
            answerPing(m);
            break;
        case MessageType::refuse:
            s.link->disconnect(200);
            fail("The other player left the session: " + m.reason);
        default: break;
    }
    compareHashes();
}

// The window goes on answering (it can be closed) while this side waits; headless, the script
// is not read before its time.
void keepWindowAlive() {
    detail::stopIfBreakRequested();
    if (session->backend && !isHeadless()) session->backend->poll();
}

void setTitle(const std::string& title) {
    if (session->backend) session->backend->setTitle(title);
}

// Something of this side's the other has not acknowledged yet.
bool unacknowledgedLeft() {
    const Session& s = *session;
    return !s.local.empty() || s.hashesAcknowledged < s.localHashes.size() ||
           (s.side == hostSide && s.clocksAcknowledged < s.clocks.size());
}

// Services the link for up to a millisecond or so, keeping the window alive and the other side
// supplied, and stops a session that has gone quiet.
void serviceOnce(uint32_t timeoutMs) {
    Session& s = *session;
    handle(s.link->service(timeoutMs));
    if (nowMs() - s.lastSentMs >= (s.repeatsSinceTick == 0 ? firstRepeatAfterMs : repeatEveryMs) &&
        unacknowledgedLeft()) {
        sendInput();
        ++s.repeatsSinceTick;
    }
    if (!s.remoteEnded && nowMs() - s.link->lastHeardMs() > lostAfterMs) fail("Connection to the other player lost");
}

// Waits until ready() holds, saying so in the title after half a second.
template <typename Ready>
bool waitFor(Ready ready, const char* what) {
    Session& s = *session;
    if (ready()) return false;
    const uint64_t since = nowMs();
    uint64_t secondsShown = 0;
    while (!ready()) {
        if (s.remoteEnded && s.remoteReceived <= ticks()) return true;
        serviceOnce(1);
        keepWindowAlive();
        const uint64_t waited = nowMs() - since;
        if (waited <= titleAfterMs) continue;
        if (!s.titleShowsWaiting) {
            setTitle(std::string("grubo - waiting for the other player (") + what + ")");
            s.titleShowsWaiting = true;
        }
        // Over the picture, for a player at full screen: the whole seconds so far, from 1.
        const uint64_t seconds = std::max<uint64_t>(1, waited / 1000);
        if (seconds != secondsShown && s.backend) {
            s.backend->showStatus("The other player's connection is slow: " + std::to_string(seconds) + " s");
            secondsShown = seconds;
        }
    }
    if (s.titleShowsWaiting) {
        setTitle("grubo");
        if (s.backend) s.backend->showStatus("");
        s.titleShowsWaiting = false;
    }
    return true;
}

uint64_t pictureHash(uint64_t tick) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    const bool desync = tick >= session->desyncAt;
    add(uint8_t(videoMode()));
    if (videoMode() == 0x13) {
        const uint8_t* page = graphicsPage();
        for (int i = 0; i < screenWidth * screenHeight; ++i) add(uint8_t(i == 0 && desync ? page[i] ^ 1 : page[i]));
        for (int i = 0; i < 256; ++i) {
            uint8_t r, g, b;
            getDacEntry(uint8_t(i), r, g, b);
            add(r);
            add(g);
            add(b);
        }
    } else {
        const uint8_t* page = textPage();
        for (int i = 0; i < textColumns * textRows * 2; ++i) add(uint8_t(i == 0 && desync ? page[i] ^ 1 : page[i]));
    }
    return h;
}

// While a round is in play, the key a side sends for one of its keys: its own worm's keys as they
// are, the other worm's not at all, except that the guest may steer with player 1's keys, which go
// out as the matching keys of player 2.
int keySent(uint8_t code) {
    Session& s = *session;
    if (!s.roundInPlay) return code;
    const int me = s.side == hostSide ? 0 : 1, other = 1 - me;
    for (int a = 0; a < s.roundKeyCount; ++a)
        if (s.roundKeys[me][a] == code) return code;
    for (int a = 0; a < s.roundKeyCount; ++a)
        if (s.roundKeys[other][a] == code) return s.side == guestSide ? s.roundKeys[me][a] : 0;
    return code;
}

// The events of a tick from a stream that starts at first (nothing for a tick outside it).
const std::vector<WireEvent>& eventsAt(const std::deque<std::vector<WireEvent>>& stream, uint64_t first,
                                       uint64_t tick) {
    static const std::vector<WireEvent> none;
    return tick >= first && tick - first < stream.size() ? stream[tick - first] : none;
}

// Ticks this far behind the last confirmed one are never run again: their events go.
constexpr uint64_t keptTicks = 40;
void forgetOldTicks() {
    Session& s = *session;
    while (!s.own.empty() && s.ownFirst + keptTicks < s.confirmedTo) {
        s.own.pop_front();
        ++s.ownFirst;
    }
    while (!s.remote.empty() && s.remoteFirst + keptTicks < s.confirmedTo) {
        s.remote.pop_front();
        ++s.remoteFirst;
    }
}

// The merged events of a tick applied to a held table, calling the deliverer for each change
// that reaches the machine: the host's events first; a key is down while either side holds it.
template <typename Deliver>
void mergeEvents(bool (&held)[2][256], int from, const std::vector<WireEvent>& events, Deliver deliver) {
    bool pressDelivered = false;
    for (const WireEvent& e : events) {
        bool* mine = held[from];
        const bool* theirs = held[1 - from];
        switch (e.kind) {
            case WireEvent::press:
                pressDelivered = mine[e.value] || !theirs[e.value];
                mine[e.value] = true;
                if (pressDelivered) deliver(e, true);
                break;
            case WireEvent::release:
                pressDelivered = false;
                if (!mine[e.value]) break;
                mine[e.value] = false;
                if (!theirs[e.value]) deliver(e, false);
                break;
            case WireEvent::character:
                if (pressDelivered) deliver(e, true);
                pressDelivered = false;
                break;
        }
    }
}

template <typename Deliver>
void mergeTick(bool (&held)[2][256], const std::vector<WireEvent>& ours, const std::vector<WireEvent>& theirs,
               Deliver deliver) {
    Session& s = *session;
    mergeEvents(held, hostSide, s.side == hostSide ? ours : theirs, deliver);
    mergeEvents(held, guestSide, s.side == hostSide ? theirs : ours, deliver);
}

// What is taken of a tick once it is confirmed: its desync hash and its pictures, in the order
// of the ticks. (They show the ticks before it only, but a tick run again after a rollback takes
// its pictures anew only when it comes to be run: until the tick itself is confirmed, the
// pictures kept of it may be of the guess.)
void takeConfirmedPictures() {
    Session& s = *session;
    size_t kept = 0;
    for (auto& [tick, hash] : s.pendingHashes) {
        if (tick <= s.confirmedTo) {
            if (tick / hashEvery == s.localHashes.size() + 1) s.localHashes.push_back(hash);
        } else {
            s.pendingHashes[kept++] = {tick, hash};
        }
    }
    s.pendingHashes.resize(kept);
    for (size_t i = 0; i < s.pendingShots.size();) {
        const Session::Shot& shot = s.pendingShots[i];
        if (shot.tick > s.confirmedTo) {
            ++i;
            continue;
        }
        detail::writeGraphicsPicture(shot.name, shot.page.data(), shot.dac.data(), shot.keepExisting);
        s.pendingShots.erase(s.pendingShots.begin() + ptrdiff_t(i));
    }
}

// A tick applied with the other side's own keys, in order: the recording takes its events.
void confirm(uint64_t tick) {
    Session& s = *session;
    if (tick != s.confirmedTo + 1) return;
    s.confirmedTo = tick;
    if (s.rolling && detail::recording())
        mergeTick(s.recordHeld, eventsAt(s.own, s.ownFirst, tick), eventsAt(s.remote, s.remoteFirst, tick),
                  [&](const WireEvent& e, bool down) {
                      if (e.kind != WireEvent::character)
                          detail::recordLine(std::to_string(tick) + (down ? " press " : " release ") +
                                             std::to_string(e.value));
                  });
}

// The picture of a tick as its tick point shows it, kept until the ticks before it are confirmed.
void takePicturesOf(uint64_t tick) {
    Session& s = *session;
    if (tick % hashEvery == 0) {
        bool found = false;
        for (auto& [t, hash] : s.pendingHashes)
            if (t == tick) hash = pictureHash(tick), found = true;
        if (!found) s.pendingHashes.push_back({tick, pictureHash(tick)});
    }
    for (Session::Shot& shot : s.pendingShots)
        if (shot.tick == tick) {
            shot.page.assign(graphicsPage(), graphicsPage() + screenWidth * screenHeight);
            for (int i = 0; i < 256; ++i) getDacEntry(uint8_t(i), shot.dac[i * 3], shot.dac[i * 3 + 1], shot.dac[i * 3 + 2]);
        }
}

// Applies the merged events of a tick to the machine: the other side's own when they are here,
// else (a round's play) none, its keys held as they were.
void applyTick(uint64_t tick) {
    Session& s = *session;
    takePicturesOf(tick);
    mergeTick(s.merge.held, eventsAt(s.own, s.ownFirst, tick), eventsAt(s.remote, s.remoteFirst, tick),
              [](const WireEvent& e, bool down) {
                  if (e.kind == WireEvent::character) detail::applyConsoleCharacter(e.value);
                  else detail::deliverKey(e.value, down);
              });
    s.guessed[tick % 256] = tick >= s.remoteReceived;
    if (tick < s.remoteReceived) confirm(tick);
    takeConfirmedPictures();
}

// The ticks applied with a guess whose keys have come: the first one that came otherwise than
// guessed (0 when all were right, and those are confirmed).
uint64_t firstWrongGuess(uint64_t tick) {
    Session& s = *session;
    while (s.confirmedTo < tick && s.confirmedTo + 1 < s.remoteReceived) {
        const uint64_t k = s.confirmedTo + 1;
        if (s.guessed[k % 256] && !eventsAt(s.remote, s.remoteFirst, k).empty()) return k;
        confirm(k);
    }
    takeConfirmedPictures();
    return 0;
}

// A side that had to wait steps back a quarter of a tick more than the wait itself, so the one
// that is ahead gives the other side some room and the two settle where neither waits.
constexpr uint32_t stepBackUs = uint32_t(tickMs * 1000 / 4);

// The two sides' ticks drift apart; the side that is ahead gets the other's input late, and the
// other gets its input early by as much. Every half second each side says how early the other's
// input came here at the least; the side ahead steps back by half the difference, so both have the
// same room left for a late or lost packet and neither waits.
constexpr uint32_t keepInStepEvery = 35;
constexpr uint32_t keepInStepAboveUs = 1000;

void keepInStep(uint64_t tick) {
    Session& s = *session;
    if (s.remoteReceived > tick) noteMargin(int64_t(nowUs()) - int64_t(s.arrivedUs[tick % 256]));
    if (tick % keepInStepEvery != 0) return;
    // Margins are reported shifted by marginBias, 1 at the least, so that 0 can mean "nothing
    // measured yet".
    if (s.earliestSinceReport == UINT64_MAX) return;
    s.earliestReported = uint32_t(s.earliestSinceReport);
    s.earliestSinceReport = UINT64_MAX;
    // Their report takes a while to come: the one at hand is of the half second before theirs now,
    // so a side steps back at every other report only, when both reports saw its last step.
    if (tick % (2 * keepInStepEvery) != 0) return;
    if (!s.theirEarliestKnown || s.theirEarliest <= s.earliestReported + keepInStepAboveUs) return;
    // Their input comes here with less room than ours does there: this side is ahead.
    const uint32_t back = std::min<uint32_t>((s.theirEarliest - s.earliestReported) / 2, stepBackUs);
    s.nextTickAt += back;
    if (s.backend) s.backend->delayPacing(back);
}

void headlessPace() {
    Session& s = *session;
    const uint64_t period = uint64_t(tickMs * 1000);
    s.nextTickAt += period;
    if (s.nextTickAt + 4 * period < nowUs()) s.nextTickAt = nowUs();  // fell far behind: count afresh
    while (nowUs() < s.nextTickAt) serviceOnce(1);
}

bool parsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v > 65535) return false;
    port = uint16_t(v);
    return true;
}

Hello ourHello(const SessionOptions& options) {
    Hello h;
    h.build = GRUBO_BUILD_ID;
    h.banks = bankHashes();
    h.code = options.code;
    h.delay = int16_t(options.delay);
    return h;
}

// What differs between two sides that cannot play together; empty when they can.
std::string difference(const Hello& ours, const Hello& theirs) {
    if (theirs.protocol != ours.protocol || theirs.build != ours.build)
        return "the other player runs a different grubo (build " + theirs.build + ", this one " + ours.build + ")";
    if (theirs.banks.graphics != ours.banks.graphics) return "the other player's graphics bank grubo.chr differs";
    if (theirs.banks.sound != ours.banks.sound) return "the other player's sound bank GRUBO.SND differs";
    return {};
}

// Waits for one message of the peer (or a disconnect); the window stays alive meanwhile.
bool receive(Message& m, uint64_t timeoutMs, bool& disconnected) {
    Session& s = *session;
    const uint64_t until = nowMs() + timeoutMs;
    disconnected = false;
    while (nowMs() < until) {
        const Link::Event e = s.link->service(10);
        keepWindowAlive();
        if (e.kind == Link::Event::disconnected) {
            disconnected = true;
            return false;
        }
        if (e.kind != Link::Event::received) continue;
        std::string why;
        if (!decodeMessage(e.data.data(), e.data.size(), m, &why)) unreadable(e.data, why);
        return true;
    }
    return false;
}

// The lockstep's input delay: the other side's input of a tick must be here before the tick, so
// the delay covers half the round trip (the median of the pings), the jitter (the spread of their
// middle half) and a few milliseconds for the two sides' work. A ping lost and sent again is one
// of the slowest and counts for nothing.
constexpr double delayMarginMs = 5;

int delayFor(const std::vector<uint32_t>& pings) {
    if (pings.empty()) return 1;
    std::vector<uint32_t> sorted = pings;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = sorted[n / 2], spread = double(sorted[n * 3 / 4 - (n >= 4 ? 1 : 0)]) - sorted[n / 4];
    const double need = median / 2 + spread + delayMarginMs;
    int d = 1;
    while (d * tickMs < need) ++d;
    return d;
}

constexpr uint32_t pingCount = 8;

// The round trip: the median of the pings, each of them kept in pings.
uint32_t measureRoundTrip(std::vector<uint32_t>& pings) {
    pings.clear();
    for (uint32_t i = 0; i < pingCount; ++i) {
        Message ping;
        ping.type = MessageType::ping;
        ping.sequence = i;
        const uint64_t sent = nowMs();
        send(ping, true);
        Message m;
        bool gone = false;
        while (receive(m, 2000, gone))
            if (m.type == MessageType::pong && m.sequence == i) break;
        if (gone) return UINT32_MAX;
        pings.push_back(uint32_t(nowMs() - sent));
    }
    std::vector<uint32_t> sorted = pings;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

// A random number that nobody else can guess, never 0.
uint64_t sessionToken() {
    std::random_device random;
    uint64_t token = 0;
    while (token == 0) token = uint64_t(random()) << 32 | random();
    return token;
}

// The host asks the router to forward its port (a few seconds at the most; the window goes on
// answering), then says on standard error and over the window how the other player joins.
void inviteTheOtherPlayer() {
    Session& s = *session;
    const uint16_t port = s.link->port();
    const std::string waiting = "Waiting for the other player\u2026";
    const bool ask = s.options.mapping == SessionOptions::mapAlways ||
                     (s.options.mapping == SessionOptions::mapByDefault && !isHeadless());
    PortMappingResult mapped;
    if (ask) {
        if (s.backend) s.backend->showStatus(waiting + "\n\nAsking the router to forward port " + std::to_string(port));
        s.mapping = std::async(std::launch::async, mapPort, port);
        while (s.mapping.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) keepWindowAlive();
        mapped = s.mapping.get();
        fprintf(stderr, "%s\n", mapped.line().c_str());
    }
    const bool forwarded = mapped.kind == PortMappingResult::mapped;
    const std::vector<std::string> lines = invitation(localAddresses(), forwarded ? mapped.publicAddress : "", port,
                                                      mapped.publicPort, s.options.code);
    std::string shown = waiting + "\n";
    if (ask) shown += "\n" + mapped.line() + "\n";
    for (const std::string& line : lines) {
        fprintf(stderr, "%s\n", line.c_str());
        shown += "\n" + line;
    }
    fflush(stderr);
    if (s.backend) s.backend->showStatus(shown);
}

// The host: waits for a player it can take and gives it the session's start.
void hostSession(std::vector<std::string>& arguments) {
    Session& s = *session;
    s.link.reset(new Link());
    std::string error;
    if (!s.link->listen(s.options.port, error)) fail("Cannot host: " + error);
    // The limit holds for what this side sends as well: the files go out in one packet.
    s.link->limitPacketSize(maxFilesTotal + 64 * 1024);
    fprintf(stderr, "Waiting for the other player on port %u\n", unsigned(s.link->port()));
    fflush(stderr);
    const std::string waiting = "grubo - waiting for the other player on port " + std::to_string(s.link->port());
    setTitle(waiting);
    inviteTheOtherPlayer();
    const Hello ours = ourHello(s.options);
    for (;;) {
        const Link::Event e = s.link->service(20);
        keepWindowAlive();
        if (e.kind != Link::Event::connected) continue;
        Message m;
        bool gone = false;
        if (!receive(m, lostAfterMs, gone) || m.type != MessageType::hello) {
            s.link->dropPeer();
            continue;
        }
        Message refuse;
        refuse.type = MessageType::refuse;
        const std::string why = difference(ours, m.hello);
        if (!why.empty()) {
            refuse.reason = why;
            send(refuse, true);
            s.link->disconnect(1000);
            fail("Refused the other player: " + why);
        }
        if (m.hello.code != s.options.code) {
            refuse.reason = "wrong code";
            send(refuse, true);
            s.link->dropPeer();
            fprintf(stderr, "Turned away a player with the wrong code\n");
            continue;
        }
        std::vector<uint32_t> pings;
        s.roundTripMs = measureRoundTrip(pings);
        if (s.roundTripMs == UINT32_MAX) {
            s.link->dropPeer();
            continue;
        }
        s.delay = s.options.delay > 0 ? s.options.delay : m.hello.delay > 0 ? m.hello.delay : delayFor(pings);
        if (s.delay > 255) s.delay = 255;
        // In a round's play a side's own keys act after this many ticks whatever the round trip
        // (the rollback makes up for the rest), unless --delay set it.
        const bool delayGiven = s.options.delay > 0 || m.hello.delay > 0;
        s.roundDelay = delayGiven ? s.delay : std::min(s.delay, maxRoundDelay);
        const uint64_t token = sessionToken();
        s.link->useToken(token, false);
        Message setup;
        setup.setup.token = token;
        setup.type = MessageType::setup;
        setup.setup.delay = uint8_t(s.delay);
        setup.setup.roundDelay = uint8_t(s.roundDelay);
        setup.setup.roundTripMs = uint16_t(s.roundTripMs < 65535 ? s.roundTripMs : 65535);
        setup.setup.arguments = arguments;
        setup.setup.settings = collectSettings();
        setup.setup.files = collectStartingFiles();
        send(setup, true);
        while (receive(m, lostAfterMs, gone) && m.type != MessageType::ready) {
            if (m.type == MessageType::refuse) fail("The other player could not start: " + m.reason);
        }
        if (m.type != MessageType::ready) fail("Connection to the other player lost");
        Message start;
        start.type = MessageType::start;
        send(start, true);
        return;
    }
}

// The guest: joins, takes the host's start and waits for tick 0.
void joinSession(std::vector<std::string>& arguments) {
    Session& s = *session;
    s.link.reset(new Link());
    std::string error;
    const std::string where = s.options.address + ":" + std::to_string(s.options.port);
    if (!s.link->connect(s.options.address, s.options.port, error)) fail("Cannot join: " + error);
    s.link->limitPacketSize(maxFilesTotal + 64 * 1024);
    setTitle("grubo - joining " + where);
    if (s.backend) s.backend->showStatus("Joining " + where + "\u2026");
    fprintf(stderr, "Joining %s\n", where.c_str());
    const uint64_t until = nowMs() + lostAfterMs;
    while (!s.link->hasPeer()) {
        if (nowMs() > until) fail("Could not reach a host at " + where);
        s.link->service(20);
        keepWindowAlive();
    }
    const Hello ours = ourHello(s.options);
    Message hello;
    hello.type = MessageType::hello;
    hello.hello = ours;
    send(hello, true);
    for (;;) {
        Message m;
        bool gone = false;
        if (!receive(m, lostAfterMs, gone)) {
            fail(gone ? "The host closed the connection" : "Connection to the other player lost");
        }
        switch (m.type) {
            case MessageType::refuse: fail("The host refused to play: " + m.reason);
            case MessageType::ping:
                answerPing(m);
                break;
            case MessageType::setup: {
                std::string why;
                if (!acceptableSetup(m.setup, why) || !enterOnlineDirectory(m.setup, why)) {
                    Message refuse;
                    refuse.type = MessageType::refuse;
                    refuse.reason = why;
                    send(refuse, true);
                    s.link->disconnect(1000);
                    fail("Cannot start the session: " + why);
                }
                s.settingsTaken = true;
                s.link->useToken(m.setup.token, true);
                s.delay = m.setup.delay;
                s.roundDelay = m.setup.roundDelay;
                s.roundTripMs = m.setup.roundTripMs;
                arguments = m.setup.arguments;
                Message ready;
                ready.type = MessageType::ready;
                send(ready, true);
                break;
            }
            case MessageType::start: return;
            default: break;
        }
    }
}

}  // namespace

bool takeSessionOptions(std::vector<std::string>& given, SessionOptions& options, std::string& error) {
    // "--join=host" is "--join host", as the usage text allows.
    std::vector<std::string> arguments;
    for (const std::string& a : given) {
        const size_t equals = a.find('=');
        if (a.rfind("--", 0) == 0 && equals != std::string::npos) {
            arguments.push_back(a.substr(0, equals));
            arguments.push_back(a.substr(equals + 1));
        } else {
            arguments.push_back(a);
        }
    }
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasNext = i + 1 < arguments.size();
        if (a == "--host") {
            options.role = SessionOptions::host;
            // What follows is the port unless it is a switch of the game or another option.
            const std::string next = hasNext ? arguments[i + 1] : std::string();
            if (hasNext && next[0] != '/' && next[0] != '+' && next.rfind("--", 0) != 0) {
                if (!parsePort(next, options.port)) {
                    error = "--host " + next + ": the port is not a number 0..65535";
                    return false;
                }
                ++i;
            }
        } else if (a == "--join") {
            if (!hasNext) {
                error = "--join needs the host's ADDRESS[:PORT]";
                return false;
            }
            options.role = SessionOptions::guest;
            options.address = arguments[++i];
            if (looksLikeIpv6(options.address)) {
                error = "--join " + options.address +
                        ": addresses of the IPv6 kind cannot be reached (grubo plays over IPv4 only); give the host's "
                        "IPv4 address or name";
                return false;
            }
            const size_t colon = options.address.rfind(':');
            if (colon != std::string::npos) {
                if (!parsePort(options.address.substr(colon + 1), options.port)) {
                    error = "--join " + options.address + ": the port is not a number 0..65535";
                    return false;
                }
                options.address.resize(colon);
            }
            if (options.address.empty()) {
                error = "--join needs the host's ADDRESS[:PORT]";
                return false;
            }
        } else if (a == "--code") {
            // A switch (-x, --x, /x) is never a code: --code alone makes one up.
            if (!hasNext || arguments[i + 1].empty() || arguments[i + 1][0] == '-' || arguments[i + 1][0] == '/') {
                options.code = makeUpCode();
                continue;
            }
            if (arguments[i + 1].size() > maxTextLength) {
                error = "--code needs a word of at most " + std::to_string(maxTextLength) + " characters";
                return false;
            }
            options.code = arguments[++i];
        } else if (a == "--map" || a == "--no-map") {
            options.mapping = a == "--map" ? SessionOptions::mapAlways : SessionOptions::mapNever;
        } else if (a == "--delay") {
            uint16_t d = 0;
            if (!hasNext || !parsePort(arguments[i + 1], d) || d < 1 || d > 255) {
                error = "--delay needs a number of ticks 1..255";
                return false;
            }
            options.delay = d;
            ++i;
        } else {
            rest.push_back(a);
        }
    }
    if (options.role == SessionOptions::none &&
        (!options.code.empty() || options.delay >= 0 || options.mapping != SessionOptions::mapByDefault)) {
        error = "--code, --delay, --map and --no-map belong with --host or --join";
        return false;
    }
    given = rest;
    return true;
}

void startSession(const SessionOptions& options, std::vector<std::string>& arguments, detail::Backend& backend) {
    session = new Session();
    Session& s = *session;
    s.options = options;
    s.backend = &backend;
    s.side = options.role == SessionOptions::host ? hostSide : guestSide;
    for (int& k : s.sentAs) k = -1;
    s.desyncAt = numberSetting("GRUBO_NET_DESYNC_AT", UINT64_MAX, UINT64_MAX);
    s.paced = numberSetting("GRUBO_NET_UNPACED", 0, 1) == 0;
    if (s.side == hostSide) hostSession(arguments);
    else joinSession(arguments);
    // Both worms are people's, whatever the option set says; a recording of the session says so
    // too, so that it plays again the same offline.
    setenv("GRUBO_PLAYERS", "people", 1);
    backend.showStatus("");
    // The events of tick t go to t + D, so ticks up to D carry nothing.
    s.localFirst = s.ownFirst = s.remoteFirst = s.remoteReceived = uint64_t(s.delay) + 1;
    s.localLast = s.confirmedTo = uint64_t(s.delay);
    s.started = true;
    s.lastSentMs = nowMs();
    s.nextTickAt = s.startedUs = nowUs();
    s.link->countDatagramsFromNow();
    setTitle("grubo");
    backend.setInputLead(uint64_t(s.delay));
}

bool sessionActive() { return session && session->started; }
bool sessionOpen() { return session != nullptr; }

int inputDelay() { return sessionActive() ? session->delay : 0; }

// This side's ticks up to last are given, those not given yet empty.
void giveEmptyTicksThrough(uint64_t last) {
    Session& s = *session;
    while (s.localLast < last) {
        s.local.emplace_back();
        s.own.emplace_back();
        ++s.localLast;
    }
}

// This side's events since the last tick point take effect at the later of (now + the delay) and
// (the last tick already given + 1): no tick is given twice, and none is left out. Where the delay
// shrinks (a round's play begins) the events wait until now + the delay catches up; where it grows
// (the round ends) the ticks between are given empty. A script's events are taken that much early,
// so that they still take effect at their own tick.
void giveLocalEvents(uint64_t tick) {
    Session& s = *session;
    const bool rollback = s.rolling && !s.merge.ending;
    const uint64_t target = tick + uint64_t(rollback ? s.roundDelay : s.delay);
    giveEmptyTicksThrough(target - 1);
    if (s.localLast + 1 == target) {
        s.local.push_back(s.pending);
        s.own.push_back(std::move(s.pending));
        s.pending.clear();
        ++s.localLast;
    }
    const uint64_t next = std::max<uint64_t>(tick + 1 + uint64_t(rollback ? s.roundDelay : s.delay), s.localLast + 1);
    if (s.backend) s.backend->setInputLead(next - (tick + 1));
}

void sessionTick(uint64_t tick) {
    Session& s = *session;
    if (s.failed) return;
    if (s.paced && isHeadless()) headlessPace();
    s.ourTickUs[tick % 256] = nowUs();
    giveLocalEvents(tick);
    sendInput();
    s.repeatsSinceTick = 0;
    // What arrived while this side slept is taken first: only what has not arrived is waited for.
    for (Link::Event e = s.link->service(0); e.kind != Link::Event::none; e = s.link->service(0)) handle(e);
    const uint64_t waitFrom = nowUs();
    // Outside a round's play (and once it ends) every tick waits for the other side's keys; in it,
    // a side waits only when it would get more than the deepest rollback ahead of what came.
    const bool guessing = s.rolling && !s.merge.ending;
    const uint64_t need = guessing ? (tick > uint64_t(maxRollbackTicks) ? tick - maxRollbackTicks : 0) : tick;
    const bool waited = waitFor([&] { return s.remoteReceived > need; }, "input");
    if (s.remoteReceived <= need) {
        // The other side ended before this tick: this one has nobody to play with.
        fflush(stdout);
        fprintf(stderr, "The other player has left the session\n");
        exitProgram(0);
    }
    if (waited) {
        const uint64_t spent = nowUs() - waitFrom;
        s.waitedUs += spent;
        if (tick > 70) s.waitedLaterUs += spent;
        s.nextTickAt = nowUs() + stepBackUs;
        if (s.backend) s.backend->restartPacing(stepBackUs);
    }
    keepInStep(tick);
    applyTick(tick);
    forgetOldTicks();
    compareHashes();
}

void localKey(uint8_t keyCode, bool down) {
    Session& s = *session;
    if (!s.started) return;  // nobody ticks before the session is up
    int& sent = s.sentAs[keyCode];
    if (down) {
        if (sent < 0) sent = keySent(keyCode);
        s.lastPressSent = sent > 0;
        if (sent > 0 && s.pending.size() < maxEventsPerTick) s.pending.push_back({WireEvent::press, uint8_t(sent)});
        return;
    }
    s.lastPressSent = false;
    const int code = sent >= 0 ? sent : keySent(keyCode);
    sent = -1;
    // A release always finds room, so no key stays held for ever.
    if (code > 0) {
        if (s.pending.size() >= maxEventsPerTick) s.pending.pop_back();
        s.pending.push_back({WireEvent::release, uint8_t(code)});
    }
}

void localCharacter(uint8_t character) {
    Session& s = *session;
    if (!s.started || !s.lastPressSent || character == 0 || s.pending.size() >= maxEventsPerTick) return;
    s.pending.push_back({WireEvent::character, character});
    s.lastPressSent = false;
}

TimeOfDay sessionTimeOfDay(const TimeOfDay& localTime) {
    Session& s = *session;
    if (s.side == hostSide) {
        s.clocks.push_back({localTime.hours, localTime.minutes, localTime.seconds, localTime.hundredths});
        sendInput();
        return localTime;
    }
    const uint64_t k = s.clocksUsed++;
    waitFor([&] { return s.clocks.size() > k; }, "the host's clock");
    if (s.clocks.size() <= k) fail("Connection to the other player lost");
    const ClockAnswer& c = s.clocks[k];
    return {c.hours, c.minutes, c.seconds, c.hundredths};
}

void setRoundInPlay(bool inPlay, const uint8_t* player1Keys, const uint8_t* player2Keys, int count) {
    if (!session) return;
    Session& s = *session;
    if (s.started && !s.failed) {
        if (inPlay && !s.rolling) {
            // Every tick so far is confirmed: the recording's table of held keys starts from here.
            std::memcpy(s.recordHeld, s.merge.held, sizeof s.recordHeld);
            s.merge.ending = false;
        }
        s.rolling = inPlay;
        if (!inPlay && s.confirmedTo < ticks()) fail("Out of sync with the other player: the round ended unconfirmed");
    }
    s.roundInPlay = inPlay && player1Keys && player2Keys && count > 0;
    s.roundKeyCount = count < 16 ? count : 16;
    for (int a = 0; a < s.roundKeyCount && s.roundInPlay; ++a) {
        s.roundKeys[0][a] = player1Keys[a];
        s.roundKeys[1][a] = player2Keys[a];
    }
}

void endSession(int exitCode) {
    if (!session) return;
    Session& s = *session;
    // Pictures asked for and not yet confirmed go out as they are.
    for (const Session::Shot& shot : s.pendingShots)
        detail::writeGraphicsPicture(shot.name, shot.page.data(), shot.dac.data(), shot.keepExisting);
    s.pendingShots.clear();
    if (s.started && !s.failed && s.link && s.link->hasPeer()) {
        // The last ticks go out reliably, so the other side can finish them too.
        s.local.push_back(std::move(s.pending));
        s.pending.clear();
        Message bye;
        bye.type = MessageType::bye;
        bye.input = unacknowledged();
        send(bye, true);
        s.link->disconnect(1000);
    }
    if (s.started) {
        const double seconds = std::max(1e-3, double(nowUs() - s.startedUs) / 1e6);
        fprintf(stderr,
                "Online session: %llu ticks, input delay %d in rounds (%d in menus), round trip %u ms, waited %llu ms "
                "(%llu after the first second), rollbacks %llu, ticks run again %llu, deepest rollback %llu, sent %.0f "
                "packets a second, received %.0f packets a second\n",
                (unsigned long long)ticks(), s.roundDelay, s.delay, unsigned(s.roundTripMs),
                (unsigned long long)(s.waitedUs / 1000), (unsigned long long)(s.waitedLaterUs / 1000),
                (unsigned long long)s.rollbacks, (unsigned long long)s.ticksRunAgain,
                (unsigned long long)s.deepestRollback,
                s.link ? s.link->datagramsSent() / seconds : 0.0, s.link ? s.link->datagramsReceived() / seconds : 0.0);
    }
    if (s.link && s.link->datagramsRefused() > 0)
        fprintf(stderr, "Dropped %llu datagrams with the other player's address that it did not send\n",
                (unsigned long long)s.link->datagramsRefused());
    s.link.reset();
    if (s.mapping.valid()) s.mapping.wait();
    removePortMapping();
    delete session;
    session = nullptr;
}

bool roundRollsBack() { return session && session->started && !session->failed && session->rolling; }

void roundEnding() {
    if (roundRollsBack()) session->merge.ending = true;
}

uint64_t tickPointInPlay(uint64_t tick) {
    Session& s = *session;
    for (Link::Event e = s.link->service(0); e.kind != Link::Event::none; e = s.link->service(0)) handle(e);
    // Once the round is ending the next tick waits for the other side's keys before it is run, so
    // that the round's loop leaves on confirmed ticks only.
    if (s.merge.ending) {
        // This side's next tick goes out first, empty (what comes from now on goes to the later
        // ticks of the lockstep's delay): with own keys given only at their own tick point (round
        // delay 0), two sides would otherwise each wait here for the other's.
        if (s.localLast < tick + 1) {
            giveEmptyTicksThrough(tick + 1);
            sendInput();
            s.repeatsSinceTick = 0;
        }
        // The pacing is not started afresh here: a side that came to its tick point behind the
        // clock goes on hurrying, and its wait takes the place of the pacing's sleep. What is
        // lost is only the wait beyond a tick after this tick began.
        const uint64_t waitFrom = nowUs();
        if (waitFor([&] { return s.remoteReceived > tick + 1; }, "input")) {
            const uint64_t lostFrom = std::max(waitFrom, s.ourTickUs[tick % 256] + uint64_t(tickMs * 1000));
            const uint64_t lost = nowUs() > lostFrom ? nowUs() - lostFrom : 0;
            s.waitedUs += lost;
            if (tick > 70) s.waitedLaterUs += lost;
        }
    }
    return firstWrongGuess(tick);
}

void runTickAgain(uint64_t tick) { applyTick(tick); }

void noteRollback(uint64_t ticksAgain) {
    Session& s = *session;
    ++s.rollbacks;
    s.ticksRunAgain += ticksAgain;
    s.deepestRollback = std::max(s.deepestRollback, ticksAgain);
}

bool recordsConfirmedTicks() { return roundRollsBack(); }

bool takeShotLater(const std::string& name, bool keepExisting) {
    if (!roundRollsBack() || videoMode() != 0x13) return false;
    Session& s = *session;
    s.pendingShots.push_back({ticks(), name, keepExisting, {}, std::vector<uint8_t>(768)});
    takePicturesOf(ticks());
    // A shot of a tick already confirmed goes out at once.
    takeConfirmedPictures();
    return true;
}

namespace {
// Who holds which key in the merged stream, and whether the round is ending: part of the round's
// state (nothing while there is no session).
[[gnu::constructor]] void keepMergeInRoundState() {
    keepInRoundState("the session's held keys", [] {
        return session ? MemoryPlace{&session->merge, sizeof session->merge} : MemoryPlace{nullptr, 0};
    });
}
}  // namespace

bool isHostSetting(const char* name) {
    return session && session->side == guestSide && session->settingsTaken && isStartingSetting(name);
}

void refuseHostSetting(const std::string& setting, const std::string& expected) {
    Session& s = *session;
    Message refuse;
    refuse.type = MessageType::refuse;
    refuse.reason = ("it cannot use the host's setting " + setting + " (expected " + expected + ")").substr(0, maxTextLength);
    send(refuse, true);
    s.link->disconnect(1000);
    fail("The host's setting " + setting + " cannot be used here: expected " + expected);
}

void cpuSettingKept(int player) {
    if (!session || session->side != hostSide || player < 0 || player > 1 || session->cpuSettingTold[player]) return;
    session->cpuSettingTold[player] = true;
    fflush(stdout);
    fprintf(stderr, "Player %d is played by %s; the CPU setting is kept for offline games\n", player + 1,
            player == 0 ? "you" : "the other player");
}

}  // namespace platform::net
