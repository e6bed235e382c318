// Rollback within a round's play. During a round's play the only tick point is the frame
// routine's waitRetrace (or presentWithoutRetrace), and nothing on the stack is live across it but
// the round loop's own flags, so the state can be put back to an earlier tick right there and the
// game left to run the ticks again itself: a tick run again skips the back end (no pacing, no
// picture, no script, no local keys) and takes the keys its tick had, draws and mixes as ever
// (the hit test reads what drawing set, the laser sight and a death draw random numbers), and
// writes nothing out.
//
// GRUBO_ROLLBACK_TEST=N checks this offline: at every tick of a round's play the state of N ticks
// before is put back and those ticks are run again with the same keys, each of them equal to what
// the straight run had, or the program ends with the first part that differs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/sound_output.h"
#include "platform/net/session.h"
#include "platform/pc/machine_parts.h"
#include "platform/pc/round_state.h"

namespace platform {

using namespace detail;

namespace {

// The test goes back at most maxRollbackTicks; online play a little further at the most (the
// ticks guessed, and the one before them).
constexpr int ringSize = 2 * (maxRollbackTicks + 1);

// What reached the machine's keyboard during one tick: the keys after the sources are merged,
// and the characters the window's layout gave them.
struct TickInput {
    enum Kind : uint8_t { key, character } kind;
    uint8_t value;
    bool down;
};

struct Rollback {
    int testDepth = 0;  // GRUBO_ROLLBACK_TEST, 0 off
    bool inPlay = false;
    uint64_t playFrom = 0;  // the first tick point of the round's play
    RoundSnapshot ring[ringSize];
    uint64_t ringTick[ringSize] = {};
    std::vector<TickInput> inputs[ringSize];
    uint64_t inputsTick[ringSize] = {};
    bool rerunning = false;
    uint64_t rerunTo = 0;
    RoundSnapshot present;  // the state a tick run again came to
};

Rollback& rollback() {
    static Rollback r;
    return r;
}

[[noreturn]] void testFailed(uint64_t tick, const char* part) {
    fflush(stdout);
    fprintf(stderr, "Rollback test failed at tick %llu: %s\n", (unsigned long long)tick, part);
    exitProgram(1);
}

std::vector<TickInput>& inputsOf(uint64_t tick) {
    Rollback& r = rollback();
    const int slot = int(tick % ringSize);
    if (r.inputsTick[slot] != tick) {
        r.inputsTick[slot] = tick;
        r.inputs[slot].clear();
    }
    return r.inputs[slot];
}

// The tick point once more, for a tick run again: the machine's part of it with the keys the tick
// had, the back end's part skipped.
void runTickPointAgain() {
    ++tickCounter;
    deliverHeldOver();
    const std::vector<TickInput> keys = inputsOf(tickCounter);
    for (const TickInput& k : keys) {
        if (k.kind == TickInput::key) deliverKey(k.value, k.down);
        else applyConsoleCharacter(k.value);
    }
    soundOutputCatchUp(false);
}

// The same, online: the session applies the tick's keys as it knows them now.
void runOnlineTickPointAgain() {
    ++tickCounter;
    deliverHeldOver();
    soundOutputCatchUp(false);
    net::runTickAgain(tickCounter);
}

// Online: at the tick point of a round's play, the other side's keys that came since are taken;
// when they are not the ones guessed for a tick, the state goes back to before that tick and the
// ticks are run again up to here.
bool onlineTickPoint() {
    Rollback& r = rollback();
    const uint64_t t = tickCounter;
    const int slot = int(t % ringSize);
    r.ring[slot].save();
    r.ringTick[slot] = t;
    if (r.rerunning) {
        if (t != r.rerunTo) {
            runOnlineTickPointAgain();
            return true;
        }
        r.rerunning = false;
    }
    const uint64_t wrong = net::tickPointInPlay(t);
    if (wrong == 0) return false;
    const uint64_t from = wrong - 1;
    const int back = int(from % ringSize);
    // Never to before the round's play, nor further than the ring holds: that would be a fault of
    // the session, which never guesses that far.
    if (from < r.playFrom || r.ringTick[back] != from || t - from >= uint64_t(ringSize)) {
        fflush(stdout);
        fprintf(stderr, "Out of sync with the other player: no state kept of tick %llu\n", (unsigned long long)from);
        exitProgram(1);
    }
    soundOutputRollingBack();
    r.ring[back].restore();
    r.rerunning = true;
    r.rerunTo = t;
    net::noteRollback(t - from);
    runOnlineTickPointAgain();
    return true;
}

}  // namespace

void detail::readRollbackSetting() {
    const char* v = getenv("GRUBO_ROLLBACK_TEST");
    if (!v || !*v) return;
    // Digits only, read whole: leading zeros change nothing.
    bool digits = true;
    for (const char* c = v; *c; ++c) digits &= *c >= '0' && *c <= '9';
    while (*v == '0' && v[1]) ++v;
    const int n = digits && strlen(v) <= 2 ? atoi(v) : 0;
    if (n < 1 || n > maxRollbackTicks)
        settingError("GRUBO_ROLLBACK_TEST", "a whole number from 1 to " + std::to_string(maxRollbackTicks));
    rollback().testDepth = n;
}

bool detail::runningAgain() { return rollback().rerunning; }


void detail::noteDeliveredKey(uint8_t keyCode, bool down) {
    if (rollback().testDepth == 0 || rollback().rerunning) return;
    inputsOf(tickCounter).push_back({TickInput::key, keyCode, down});
}

void detail::noteDeliveredCharacter(uint8_t character) {
    if (rollback().testDepth == 0 || rollback().rerunning) return;
    inputsOf(tickCounter).push_back({TickInput::character, character, false});
}

void detail::rollbackRoundInPlay(bool inPlay) {
    Rollback& r = rollback();
    if (r.testDepth == 0) {
        r.inPlay = inPlay;
        r.playFrom = tickCounter;
        r.rerunning = false;
        return;
    }
    // The loop left while a tick was being run again: the run again has gone another way.
    if (!inPlay && r.rerunning) {
        r.present.save();
        const char* part = r.present.firstDifference(r.ring[r.rerunTo % ringSize]);
        testFailed(tickCounter, part ? part : "the round's end");
    }
    r.inPlay = inPlay;
    r.playFrom = tickCounter;
}

bool detail::rollbackTickPoint() {
    Rollback& r = rollback();
    if (!r.inPlay) return false;
    if (r.testDepth == 0) return net::roundRollsBack() && onlineTickPoint();
    const uint64_t t = tickCounter;
    if (r.rerunning) {
        // Each tick run again comes to the state the straight run had at it.
        r.present.save();
        const RoundSnapshot& straight = r.ring[t % ringSize];
        if (const char* part = r.present.firstDifference(straight)) testFailed(t, part);
        if (t == r.rerunTo) {
            r.rerunning = false;
            return false;  // on with the tick as the straight run has it
        }
        runTickPointAgain();
        return true;
    }
    const int slot = int(t % ringSize);
    r.ring[slot].save();
    r.ringTick[slot] = t;
    if (t < r.playFrom + uint64_t(r.testDepth)) return false;
    const RoundSnapshot& back = r.ring[(t - uint64_t(r.testDepth)) % ringSize];
    back.restore();
    r.rerunning = true;
    r.rerunTo = t;
    runTickPointAgain();
    return true;
}

void detail::checkClockOutsidePlay() {
    if (rollback().testDepth > 0 && rollback().inPlay) testFailed(tickCounter, "the clock was read during the round's play");
}

}  // namespace platform
