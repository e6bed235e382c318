// grubo, the game.
#include "game/startup/startup.h"
#include "platform/files_directory.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform::settleFilesDirectory(argv[0]);
    platform::startMachine(argc, argv);
    platform::exitProgram(programBody());
}
