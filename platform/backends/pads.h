// Gamepads: up to two, each steering one player by holding that player's keys (its bindings in
// the live option set), so menus, rules and recordings only ever see keys. The window back end
// feeds the pads SDL reports; an input script's `pad INDEX CONTROL VALUE` lines stand in for them.
//
// Outside the players' screens (the weapon screen, a round's play) every pad is the menus'
// cursor keys, A Enter, B and Start Esc.
//
// Pad 0 (the first connected) steers player 1 and pad 1 player 2, unless the pad settings file
// pads.txt says otherwise: lines of a player (1 or 2) and a pad, by its number (0 or 1) or the
// start of its name, e.g. "1 1" gives pad 1 to player 1, "2 Wireless" the pad so named to player 2;
// and lines "map PAD CONTROL ACTION" that give a control of the pad (an axis's half by a sign
// after it, "leftx-") other actions of its player ("Fire", "Change+Jump", "none"; Esc and Enter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::detail {

constexpr int maxPads = 2;

// The controls by SDL's game controller names: the buttons in SDL's order, then the axes.
constexpr int padButtonCount = 21;  // "a" .. "touchpad"
constexpr int padAxisCount = 6;     // "leftx" .. "righttrigger"
constexpr int padControlCount = padButtonCount + padAxisCount;
constexpr int firstPadAxis = padButtonCount;
// A control's number, or -1 for a name SDL does not have.
int padControlByName(std::string_view name);

// A pad comes or goes (the window's hot plugging). A pad that goes lets go of its keys.
void padConnected(int pad, const std::string& name);
void padDisconnected(int pad);
// A control changes: a button 0 or 1, an axis -32768..32767 (past half-way counts as held). A
// pad not yet connected is taken as connected, nameless.
void padChange(int pad, int control, int value);
// The menus' keys or the players' (see platform::setPadsSteerPlayers): a control held while
// the mode changes lets go of its old key and presses its new one.
void setPadsSteerPlayers(bool steer);

}  // namespace platform::detail
