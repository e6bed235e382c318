// grubo, the game.
#include "game/startup/startup.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform::startMachine(argc, argv);
    platform::exitProgram(programBody());
}
