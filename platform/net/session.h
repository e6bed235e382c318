// platform/net: online play, the packets, messages, the link and the session. Called by the PC's
// parts and the back ends; the game never calls it.
//
// Online play: two programs in lockstep. Both consume one merged stream of key events, tick by
// tick, so the whole run (menus and rounds alike) is the same on both machines. The machine calls
// in here; the game never knows it is online.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/platform.h"

namespace platform::detail {
class Backend;
}

namespace platform::net {

constexpr uint16_t defaultPort = 14770;

struct SessionOptions {
    enum Role { none, host, guest } role = none;
    uint16_t port = defaultPort;
    std::string address;
    std::string code;
    int delay = -1;  // ticks; -1 chooses it from the round trip
    // The host asks the router to forward its port: by default in a window, not headless.
    enum Mapping { mapByDefault, mapAlways, mapNever } mapping = mapByDefault;
};

// Takes --host [PORT], --join ADDRESS[:PORT], --code [WORD], --delay N, --map and --no-map off the
// command line, so that the game's own switches are read as ever. False, with the reason, for a
// malformed one. --code alone makes a code up.
bool takeSessionOptions(std::vector<std::string>& arguments, SessionOptions& options, std::string& error);

// Sets the session up before the program's start-up: the host waits for a player, the guest
// joins; they compare builds and banks, and the guest takes the host's switches (into arguments),
// settings and files. Returns once both sides are at tick 0. Failures end the program.
void startSession(const SessionOptions& options, std::vector<std::string>& arguments, detail::Backend& backend);

bool sessionActive();
// A session is being set up or running: this side's own input is the session's (and none of it
// counts before tick 0).
bool sessionOpen();

// The input delay of the session in ticks (0 when there is none).
int inputDelay();

// A tick has begun: sends this side's events, waits for the other side's and applies them all.
void sessionTick(uint64_t tick);

// A key or character of this side, from its window or script.
void localKey(uint8_t keyCode, bool down);
void localCharacter(uint8_t character);

// Either side holds the key in the merged stream.
bool keyHeld(uint8_t keyCode);

// The time of day as the host's clock answers it.
TimeOfDay sessionTimeOfDay(const TimeOfDay& local);

// The game's word that a round is in play, with the keys of each player's actions.
void setRoundInPlay(bool inPlay, const uint8_t* player1Keys, const uint8_t* player2Keys, int count);

// The program ends: the last ticks go out and the line of figures is written.
void endSession(int exitCode);

// The machine settings the host gives the guest: one of them that this side cannot use ends the
// session on both sides, saying it is the host's.
bool isHostSetting(const char* name);
[[noreturn]] void refuseHostSetting(const std::string& setting, const std::string& expected);

// The option set gives this player to the CPU, which online plays nobody: the host is told once.
void cpuSettingKept(int player);

}  // namespace platform::net
