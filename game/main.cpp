// grubo, the game.
#include "game/startup/command_line.h"
#include "game/startup/startup.h"
#include "platform/host/files_directory.h"
#include "platform/pc/platform.h"
#include "platform/automation/recording.h"
#include "platform/host/usage.h"

namespace {

// Help text as plain data for answerUsageOptions: program name, argument line, summary, the
// switches as one ready-made block, then one row for each long option. A row holds the option, its
// value and its description; square brackets mark a value that may be left out, as in --host
// [PORT], and an empty string means the option takes none, as with --map.
const platform::ProgramUsage usage = {
    "grubo",
    "[SWITCH]... [OPTION]...",
    "Two armed worms fight on a destructible arena: two players at one keyboard, one against the CPU,\n"
    "or two CPU players.",
    "Switches (letters in either case; a value follows without a space; unknown switches are ignored):\n"
    "  /R1, /R2                player 1 / player 2 is played by the CPU\n"
    "  /C1, /C2                player 1 / player 2 is played by the hard CPU player\n"
    "  /1NAME, /2NAME          the name of player 1 / player 2 (at most 20 characters)\n"
    "  /LNAME                  play on the arena NAME.lev instead of a random one\n"
    "  /ONAME                  call the current option set NAME (at Quit grubo.opt names it, so\n"
    "                          NAME.dat is loaded at the next start); NAME.dat is not loaded now\n"
    "  /bN                     blood amount N percent, rounded to a multiple of 25\n"
    "  /TN                     loading times N percent\n"
    "  /SN                     draw only every Nth frame (N is taken mod 6; 0 and 1 draw each one)\n"
    "  /m                      no overview map\n"
    "  /N                      no sound\n"
    "  +                       do not wait for the screen's retrace (as fast as the machine goes)\n"
    "The switches change the options of this run, which are saved at Quit like any other change.\n",
    {
        // Options of this program beyond --help and --version, one row each.
        {"--replay", "FILE", "play a recording (GRUBO_RECORD) again exactly, in any directory; Esc ends it"},
        {"--host", "[PORT]", "play online: wait for one player to join (port 14770; 0 picks a free one)"},
        {"--join", "ADDRESS[:PORT]", "play online: join the host at ADDRESS"},
        {"--code", "[WORD]", "online: only a host and guest that give the same WORD play together (alone: made up)"},
        {"--map", "", "online host: ask the router to forward the port (the window's default)"},
        {"--no-map", "", "online host: do not ask the router to forward the port"},
        {"--delay", "N", "online: input delay of N ticks (chosen from the round trip otherwise)"},
        {"--fullscreen", "", "open the window full screen (Alt+Enter toggles it)"},
        {"--window", "", "open a window, not full screen"},
        {"--scale", "N", "a window of N x 320 by N x 240 pixels (the last run's size otherwise)"},
    },
};

}  // namespace

// Start-up runs in a fixed order. Usage options are answered first, before a directory is settled
// or a machine started for them. The files directory is settled before the replay option is taken
// and the machine comes up, and the online session starts on a running machine, just ahead of the
// game itself.
int main(int argc, char** argv) {
    platform::answerUsageOptions(argc, argv, usage);
    platform::settleFilesDirectory(argv[0]);
    // The game hands over its own switch test, so the platform code needs no knowledge of forms
    // such as /R1.
    platform::takeReplayOption(argc, argv, isCommandLineSwitch);
    platform::startMachine(argc, argv);
    platform::startOnlineSession();
    // programBody runs to its end first and its result becomes the exit code. exitProgram does not
    // come back, so nothing placed after this line would run.
    platform::exitProgram(programBody());
}
