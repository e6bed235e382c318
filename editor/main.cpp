// grubolev, the arena editor.
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform::startMachine(argc, argv);
    platform::exitProgram(0);
}
