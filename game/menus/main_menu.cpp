#include "game/menus/main_menu.h"

// Until the menu is built the game goes straight to "Quit".
int runMainMenu(uint8_t) { return 3; }
