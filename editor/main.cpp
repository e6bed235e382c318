// grubolev, the arena editor.
#include "editor/editor.h"
#include "platform/host/files_directory.h"
#include "platform/pc/platform.h"
#include "platform/host/usage.h"

namespace {

// Filled by position, so the strings and option rows must stay in the order ProgramUsage declares
// its members.
const platform::ProgramUsage usage = {
    "grubolev",
    "[ARENA] [OPTION]...",
    "The arena editor of grubo: dig holes and put stones with the mouse, load and save arena files.",
    "Arguments:\n"
    "  ARENA                   the arena to edit: ARENA.lev (at most 8 characters); a missing file\n"
    "                          gives a fresh arena under that name\n"
    "Mouse and keys: left button digs or puts the chosen stone, right button picks the next stone,\n"
    "the tool column on the left chooses the tool; Alt+L loads, Alt+S saves, Alt+C clears, Esc ends.\n",
    {
        // Options of this program beyond --help and --version, one row each.
        {"--fullscreen", "", "open the window full screen (Alt+Enter toggles it)"},
        {"--window", "", "open a window, not full screen"},
        {"--scale", "N", "a window of N x 320 by N x 240 pixels (the last run's size otherwise)"},
    },
};

}  // namespace

int main(int argc, char** argv) {
    // Runs before the files directory is settled and the machine started, so a usage question is
    // handled ahead of both.
    platform::answerUsageOptions(argc, argv, usage);
    // Must come before runEditor, which opens the arena and the sprite bank by bare file name.
    platform::settleFilesDirectory(argv[0]);
    platform::startMachine(argc, argv);
    // The argument is evaluated first, so the editor has finished before exitProgram is entered.
    // runEditor also returns 0 when it stops early for a missing mouse driver or too little
    // memory; only its console message tells these apart.
    platform::exitProgram(editor::runEditor());
}
