// grubolev, the arena editor.
#include "editor/editor.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    platform::startMachine(argc, argv);
    platform::exitProgram(editor::runEditor());
}
