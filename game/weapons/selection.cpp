/*
 * Draws and drives three keyboard screens, with loops that build a picture in menuBuffer, read the
 * keys and copy the picture to the screen. A picked weapon is held twice, as a menu position in
 * options.weaponChoice and as a weapon number in the worm's slotWeapon; setSlot writes both, with
 * weaponMenuOrder turning the first into the second. The availability table edited on one screen
 * decides, through selectable, what the selection screen may offer. Keys are polled from keyDown
 * and mostly cleared by hand once handled, so that one press gives one step.
 */
#include "game/weapons/selection.h"

#include <cctype>
#include <string_view>

#include "common/graphics.h"
#include "common/palette.h"
#include "common/random.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_draw.h"
#include "game/render/frame.h"
#include "game/render/palette.h"
#include "game/startup/blocks.h"
#include "game/startup/options.h"
#include "game/weapons/tables.h"
#include "game/worms/cpu_hard.h"
#include "game/worms/keyboard.h"
#include "game/worms/worm.h"
#include "platform/pc/platform.h"

// Written afresh by prepareSelection. A ready player is neither drawn nor given keys, which is
// also how computer players are kept out of the screen.
SelectionPlayer selectionPlayers[2];

namespace {

// Rows 1 to 5 between these two are the slot numbers themselves, so the cursor is passed straight
// to stepSlot.
constexpr int cursorRandomize = 0;
constexpr int cursorReady = 6;
// Each player's list starts at its column; the name above it is centred on the same x.
constexpr int columnX[2] = {50, 210};
constexpr int firstRowY = 29;
constexpr int readyRowY = 77;
// The rows of both players' lists, restored from the background every frame.
constexpr int listTop = 27;
// Rows 27 to 84, enough for the highlight panel that starts at 28 and for the Ready text at 77.
// Anything drawn outside this band is not refreshed by the loop.
constexpr int listRows = 58;
constexpr uint8_t randomizeColour = 57;
constexpr uint8_t readyColour = 10;
// Brightness runs from 0 to 32, one level a frame.
constexpr int16_t fadeFrames = 33;
constexpr KeyCode enterCode = 28;

const char* const availabilityNames[3] = {"Menu", "Bonus", "Banned"};

// The stored value is a position in the menu order, not a weapon number; 0 means that nothing is
// stored yet. Slots count from 1 and the array from 0.
uint8_t& choice(int player, int slot) { return options.weaponChoice[player][slot - 1]; }

bool isMenuWeapon(int weapon) { return options.weaponAvailability[weapon - 1] == availableInMenu; }

// A position may be chosen when its weapon is "Menu". With no "Menu" weapon at all (a broken or
// hand-made option file) every weapon is allowed, so the draw always ends.
bool selectable(int position, int menuCount) {
    // Stored positions come from the option set and may hold anything, so the range is tested
    // before the position indexes weaponMenuOrder.
    if (position < 1 || position > weaponCount) return false;
    return menuCount == 0 || isMenuWeapon(weaponMenuOrder[position]);
}

// Looks only at lower slots: slot 3 is compared with 1 and 2. Slots must therefore be filled in
// rising order for the result to be free of repeats.
bool takenEarlier(int player, int slot, int position) {
    for (int t = 1; t < slot; ++t)
        if (choice(player, t) == position) return true;
    return false;
}

// Repeats are refused only from five weapons up. With four, the fifth slot would find every
// allowed position taken and a random draw would not end.
bool breaksRules(int player, int slot, int position, int menuCount) {
    return !selectable(position, menuCount) || (menuCount >= 5 && takenEarlier(player, slot, position));
}

// The position must be in 1..weaponCount. Ammo stays at 0 while choices can still change;
// selectWeapons loads the magazines at the end.
void setSlot(int player, int slot, int position) {
    choice(player, slot) = static_cast<uint8_t>(position);
    worms[player].slotWeapon[slot] = weaponMenuOrder[position];
    worms[player].ammo[slot] = 0;
}

// A code outside the table counts as not held, so a binding without a usable key does not index
// past keyDown.
bool held(KeyCode code) { return code >= 1 && code <= keyCodeCount && keyDown[code] != 0; }
void release(KeyCode code) {
    if (code >= 1 && code <= keyCodeCount) keyDown[code] = 0;
}

// Slot rows read slotWeapon, so prepareSelection has to run before the first drawing.
std::string_view rowText(int player, int row) {
    if (row == cursorRandomize) return "Randomize";
    if (row == cursorReady) return "Ready";
    return weaponNames[worms[player].slotWeapon[row]];
}

void drawPlayerRows(int player) {
    const SelectionPlayer& sp = selectionPlayers[player];
    for (int row = cursorRandomize; row <= cursorReady; ++row) {
        const std::string_view text = rowText(player, row);
        const int w = textWidth(text);
        const int x = columnX[player];
        // Row 3, for example, stands at 29 + 24 = 53.
        const int y = row == cursorReady ? readyRowY : firstRowY + 8 * row;
        if (row == sp.cursor) {
            fillPanel(pixelAt(menuBuffer, x - 2, y - 1), static_cast<int16_t>(w), 7, 0);
            drawText(static_cast<int16_t>(x), static_cast<int16_t>(y), text, highlightColour, menuBuffer);
        } else {
            const uint8_t colour = row == cursorRandomize ? randomizeColour : row == cursorReady ? readyColour : listColour;
            drawShadowedText(x, y, text, colour, menuBuffer);
        }
    }
}

// The fixed texts over the game picture: the heading, the players' names, the arena.
void drawSelectionBackground() {
    // These texts go into frameBuffer once and lie outside the list band, so they reach the screen
    // with the one full copy and stay there.
    const char heading[] = "Select your weapons:";
    fillPanel(pixelAt(frameBuffer, 114, 2), textWidth(heading), 7, 0);
    drawText(116, 3, heading, entryColour, frameBuffer);
    for (int p = 0; p < 2; ++p) {
        const std::string name = options.playerName[p].str();
        drawShadowedText(columnX[p] - textWidth(name) / 2, 18, name,
                         static_cast<uint8_t>(wormRampCentre[p] + 2), frameBuffer);
    }
    const std::string arena = options.randomArena ? std::string("Arena: Random")
                                                  : "Arena: \"" + options.arenaName.str() + "\"";
    const int w = textWidth(arena);
    fillPanel(pixelAt(frameBuffer, 158 - w / 2, 161), static_cast<int16_t>(w), 7, 0);
    drawText(static_cast<int16_t>(160 - w / 2), 162, arena, entryColour, frameBuffer);
}

// The arena name is kept in capitals, as DOS lists its files; here the files keep whatever case
// they were given, so the chooser finds the current arena whatever its case on the disk.
std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char above 127 can be; hence the
    // cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The left text starts at x 180 and the second is centred on the given x. A second text 30 pixels
// wide, centred on 270, starts at 255 with its panel at 253. The arena list passes an empty one,
// which gets no panel.
void drawListRow(int y, std::string_view left, std::string_view centred, int centre, bool selected) {
    const int wl = textWidth(left), wc = textWidth(centred);
    if (selected) {
        fillPanel(pixelAt(menuBuffer, 178, y - 1), static_cast<int16_t>(wl), 7, 0);
        if (!centred.empty()) fillPanel(pixelAt(menuBuffer, centre - 2 - wc / 2, y - 1), static_cast<int16_t>(wc), 7, 0);
        drawText(180, static_cast<int16_t>(y), left, highlightColour, menuBuffer);
        drawText(static_cast<int16_t>(centre - wc / 2), static_cast<int16_t>(y), centred, highlightColour, menuBuffer);
    } else {
        drawShadowedText(180, y, left, listColour, menuBuffer);
        drawShadowedText(centre - wc / 2, y, centred, listColour, menuBuffer);
    }
}

// Scrolls just far enough to show the cursor. With 14 rows shown and top 1, a cursor moved to 15
// gives top 2. The last test keeps top from falling below the list's first index, 1 for weapons
// and 0 for arenas.
void keepVisible(int cursor, int& top, int shown, int first) {
    if (cursor < top) top = cursor;
    if (cursor > top + shown - 1) top = cursor - shown + 1;
    if (top < first) top = first;
}

// One frame of a panel screen: the colour cycle and the panel onto the screen.
void presentPanel() {
    // This wait also paces the panel loops, which have no other delay while no key is pressed.
    platform::waitRetraceForInput();
    rotatePalette(168, 174);
    showPanel();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Weapon selection

int menuWeaponCount() {
    int n = 0;
    for (int w = 1; w <= weaponCount; ++w)
        if (isMenuWeapon(w)) ++n;
    return n;
}

void drawRandomSlot(int player, int slot) {
    const int menuCount = menuWeaponCount();
    int position;
    // Refused positions are simply drawn again. This ends because at most four earlier slots can
    // block a position when five or more are allowed, and below five repeats pass.
    do position = static_cast<int>(Random(weaponCount)) + 1;
    while (breaksRules(player, slot, position, menuCount));
    setSlot(player, slot, position);
}

// Only availability is tested here, so a player may step a slot onto a weapon that another slot
// already holds.
void stepSlot(int player, int slot, int delta) {
    const int menuCount = menuWeaponCount();
    int position = choice(player, slot);
    if (position < 1 || position > weaponCount) position = 1;
    // With a delta of 1 either way, weaponCount tries make one full lap. If the current weapon is
    // the only one allowed, the lap ends back on it.
    for (int tries = 0; tries < weaponCount; ++tries) {
        position += delta;
        if (position < 1) position = weaponCount;
        if (position > weaponCount) position = 1;
        if (selectable(position, menuCount)) break;
    }
    setSlot(player, slot, position);
}

void chooseSlotsByPreference(int player, const uint8_t* weapons, int count) {
    const int menuCount = menuWeaponCount();
    // The inverse of weaponMenuOrder: weapon number to menu position. A weapon missing from the
    // order keeps 0, which selectable refuses.
    int position[weaponCount + 1] = {};
    for (int p = 1; p <= weaponCount; ++p) position[weaponMenuOrder[p]] = p;
    int slot = 1;
    // The preferences first, then every position in menu order.
    for (int pass = 0; pass < 2 && slot <= slotCount; ++pass) {
        const int candidates = pass == 0 ? count : weaponCount;
        for (int i = 0; i < candidates && slot <= slotCount; ++i) {
            const int weapon = pass == 0 ? weapons[i] : weaponMenuOrder[i + 1];
            if (weapon < 1 || weapon > weaponCount) continue;
            const int at = position[weapon];
            if (breaksRules(player, slot, at, menuCount)) continue;
            // The slot advances only when a weapon is accepted, so slots fill without gaps and
            // takenEarlier sees all the picks so far.
            setSlot(player, slot++, at);
        }
    }
    // Fewer than five weapons to choose from (some one always is): the rest repeat the first.
    for (; slot <= slotCount; ++slot) setSlot(player, slot, choice(player, 1));
}

void prepareSelection() {
    const int menuCount = menuWeaponCount();
    for (int p = 0; p < 2; ++p) {
        const uint8_t controller = controllerOf(p);
        const bool cpu = controller != controllerHuman;
        if (controller == controllerHardCpu) {
            uint8_t preferred[weaponCount];
            // The inner call fills the array and returns its length. It finishes before
            // chooseSlotsByPreference starts, so the list is complete when it is read.
            chooseSlotsByPreference(p, preferred, hardCpuWeaponPreferences(preferred));
        } else {
            for (int s = 1; s <= slotCount; ++s) {
                const int stored = choice(p, s);
                // Computer players get a new draw each time. A human's stored choice is replaced
                // only if it is empty or breaks the rules, for instance because its weapon has
                // been banned since.
                if (stored == 0 || cpu || breaksRules(p, s, stored, menuCount)) drawRandomSlot(p, s);
                else setSlot(p, s, stored);
            }
        }
        worms[p].currentSlot = 1;
        selectionPlayers[p] = SelectionPlayer{cursorRandomize, cpu};
    }
}

void selectionKeys(int p) {
    SelectionPlayer& sp = selectionPlayers[p];
    // Ready is final: no key takes it back.
    if (sp.ready) return;
    const KeyCode up = boundKey(p, actionAimUp), down = boundKey(p, actionAimDown);
    const KeyCode left = boundKey(p, actionMoveLeft), right = boundKey(p, actionMoveRight);
    const KeyCode fire = boundKey(p, actionFire);
    if (held(up)) {
        sp.cursor = sp.cursor == cursorRandomize ? cursorReady : sp.cursor - 1;
        playMenuSound(soundMoveDown);
        release(up);
    }
    if (held(down)) {
        sp.cursor = sp.cursor == cursorReady ? cursorRandomize : sp.cursor + 1;
        playMenuSound(soundMoveUp);
        release(down);
    }
    if (sp.cursor >= 1 && sp.cursor <= slotCount) {
        if (held(left)) {
            stepSlot(p, sp.cursor, -1);
            playMenuSound(soundMoveUp);
            release(left);
        }
        if (held(right)) {
            stepSlot(p, sp.cursor, +1);
            playMenuSound(soundMoveDown);
            release(right);
        }
    }
    // Fire is not released on Randomize, so holding it redraws the slots frame after frame; on
    // Ready it is released.
    if (held(fire)) {
        if (sp.cursor == cursorRandomize) {
            for (int s = 1; s <= slotCount; ++s) drawRandomSlot(p, s);
        } else if (sp.cursor == cursorReady) {
            playMenuSound(soundSelect);
            sp.ready = true;
            release(fire);
        }
    }
}

void selectWeapons() {
    // Each player moves in a column of their own here, so each pad presses its player's keys, as
    // in the round's play that follows (which gives the pads back to the menus when it ends).
    platform::setPadsSteerPlayers(true);
    prepareSelection();
    renderFrame();
    drawSelectionBackground();
    copyFullFrame(frameBuffer, platform::graphicsPage());
    int16_t frame = 0;
    // Esc ends the loop just as two ready players do, leaving the slots as they stand. With two
    // computer players the body runs once.
    do {
        // Restoring the band wipes last frame's rows, so the list of a player who has become ready
        // disappears.
        copyRect(pixelAt(frameBuffer, 0, listTop), pixelAt(menuBuffer, 0, listTop), frameWidth, listRows);
        for (int p = 0; p < 2; ++p) {
            if (selectionPlayers[p].ready) continue;
            drawPlayerRows(p);
            selectionKeys(p);
        }
        if (frame < fadeFrames) setPaletteBrightness(basePalette, static_cast<uint16_t>(frame++));
        platform::waitRetraceForInput();
        copyRect(pixelAt(menuBuffer, 0, listTop), pixelAt(platform::graphicsPage(), 0, listTop), frameWidth, listRows);
    } while (!(selectionPlayers[0].ready && selectionPlayers[1].ready) && !keyDown[keyEsc]);

    for (int p = 0; p < 2; ++p) {
        Worm& w = worms[p];
        w.currentSlot = 1;
        for (int s = 1; s <= slotCount; ++s) w.ammo[s] = weaponTable[w.slotWeapon[s]].magazineSize;
        // Clears the players' bound keys so that a press made here does not carry over into play.
        for (int a = 0; a < playerActionCount; ++a) release(boundKey(p, static_cast<PlayerAction>(a)));
    }
    // The loop can end before the fade does, so full brightness is set here.
    setPalette(basePalette);
}

// The round calls the selection screen by this name when a new game starts.
void runWeaponSelection() { selectWeapons(); }

// ---------------------------------------------------------------------------------------------
// Weapon availability

void drawAvailabilityList(const AvailabilityList& list) {
    restorePanel();
    drawShadowedText(180, 21, "Weapon", entryColour, menuBuffer);
    drawShadowedText(250, 21, "Availability", entryColour, menuBuffer);
    for (int i = 0; i < availabilityRowsShown; ++i) {
        const int position = list.top + i;
        if (position > weaponCount) break;
        const int weapon = weaponMenuOrder[position];
        const uint8_t a = options.weaponAvailability[weapon - 1];
        // A value beyond Banned has no name to index, so it is shown as blank.
        drawListRow(firstRowY + 8 * i, weaponNames[weapon], a <= availabilityBanned ? availabilityNames[a] : "", 270,
                    position == list.cursor);
    }
    // The scroll bar takes an offset from 0, while top counts from 1 here.
    drawScrollBar(menuBuffer, firstRowY - 1, 8 * availabilityRowsShown, list.top - 1, availabilityRowsShown,
                  weaponCount);
}

bool availabilityKeys(AvailabilityList& list) {
    if (keyDown[keyUp]) {
        keyDown[keyUp] = 0;
        if (list.cursor > 1) --list.cursor;
        keepVisible(list.cursor, list.top, availabilityRowsShown, 1);
        playMenuSound(soundMoveDown);
    }
    if (keyDown[keyDownArrow]) {
        keyDown[keyDownArrow] = 0;
        if (list.cursor < weaponCount) ++list.cursor;
        keepVisible(list.cursor, list.top, availabilityRowsShown, 1);
        playMenuSound(soundMoveUp);
    }
    // Bound after the cursor has moved, so Left and Right act on the row now selected.
    uint8_t& a = options.weaponAvailability[weaponMenuOrder[list.cursor] - 1];
    if (keyDown[keyLeft]) {
        keyDown[keyLeft] = 0;
        // Left from Menu wraps round to Banned instead of underflowing the byte, and a value
        // beyond Banned is brought back into range.
        a = a == availableInMenu || a > availabilityBanned ? uint8_t(availabilityBanned) : uint8_t(a - 1);
        playMenuSound(soundMoveUp);
    }
    if (keyDown[keyRight]) {
        keyDown[keyRight] = 0;
        a = a >= availabilityBanned ? uint8_t(availableInMenu) : uint8_t(a + 1);
        playMenuSound(soundMoveDown);
    }
    if (keyDown[keyEsc]) {
        keyDown[keyEsc] = 0;
        return true;
    }
    return false;
}

void editWeaponAvailability() {
    AvailabilityList list{1, 1};
    for (;;) {
        // Edits go straight into the option set, so Esc keeps them; it only asks to leave.
        drawAvailabilityList(list);
        const bool leave = availabilityKeys(list);
        presentPanel();
        if (!leave) continue;
        if (menuWeaponCount() > 0) {
            playMenuSound(soundSelect);
            return;
        }
        std::string message = "No weapons in game.";
        message.resize(50, ' ');
        // The padded text is wider than the room right of x 180: the panel stops at the screen's
        // edge instead of running on into the next rows.
        const int width = textWidth(message) < frameWidth - 180 ? textWidth(message) : frameWidth - 180;
        fillPanel(pixelAt(menuBuffer, 180, 60), static_cast<int16_t>(width), 7, 0);
        drawText(182, 61, message, entryColour, menuBuffer);
        showPanel();
        // After the key the loop goes round again, and restorePanel wipes the message.
        waitKeyCode();
    }
}

// ---------------------------------------------------------------------------------------------
// Arena chooser

ArenaList openArenaList() {
    // Entry 0 stands for a random arena and is present even when no file is found.
    ArenaList list{{"[Random]"}, 0, 0};
    constexpr size_t maxFiles = 99;
    for (const std::string& file : platform::findFiles("*.lev")) {
        // Stops at 100 entries: the random one and 99 files.
        if (list.entries.size() > maxFiles) break;
        // Only a name the dialogs could have typed: a file named with control bytes would draw
        // them on the screen and go into the option set.
        const std::string name = file.substr(0, file.size() >= 4 ? file.size() - 4 : 0);
        if (!name.empty() && platform::isPlainFileName(name)) list.entries.push_back(name.substr(0, 8));
    }
    const std::string wanted = upper(options.arenaName.str());
    if (!wanted.empty())
        for (size_t i = 1; i < list.entries.size(); ++i)
            if (upper(list.entries[i]) == wanted) {
                list.cursor = static_cast<int>(i);
                break;
            }
    const int entries = static_cast<int>(list.entries.size());
    // Puts the current arena on the top row unless that would leave empty rows at the end. With 30
    // entries, cursor 5 gives top 5 and cursor 20 gives top 16; with 6 entries the result is -8
    // and becomes 0.
    list.top = list.cursor < entries - arenaRowsShown ? list.cursor : entries - arenaRowsShown;
    if (list.top < 0) list.top = 0;
    return list;
}

void drawArenaList(const ArenaList& list) {
    restorePanel();
    drawShadowedText(180, 21, "Select Arena:", entryColour, menuBuffer);
    const int entries = static_cast<int>(list.entries.size());
    for (int i = 0; i < arenaRowsShown && list.top + i < entries; ++i)
        drawListRow(firstRowY + 8 * i, list.entries[list.top + i], "", 270, list.top + i == list.cursor);
    drawScrollBar(menuBuffer, firstRowY - 1, 8 * arenaRowsShown, list.top, arenaRowsShown, entries);
}

bool arenaListKeys(ArenaList& list) {
    const int last = static_cast<int>(list.entries.size()) - 1;
    if (keyDown[keyUp]) {
        keyDown[keyUp] = 0;
        if (list.cursor > 0) --list.cursor;
        keepVisible(list.cursor, list.top, arenaRowsShown, 0);
        playMenuSound(soundMoveDown);
    }
    if (keyDown[keyDownArrow]) {
        keyDown[keyDownArrow] = 0;
        if (list.cursor < last) ++list.cursor;
        keepVisible(list.cursor, list.top, arenaRowsShown, 0);
        playMenuSound(soundMoveUp);
    }
    // Both keys are read before either is cleared; if both are down, Enter wins.
    const bool enter = keyDown[enterCode] != 0, esc = keyDown[keyEsc] != 0;
    if (!enter && !esc) return false;
    keyDown[enterCode] = 0;
    keyDown[keyEsc] = 0;
    playMenuSound(soundSelect);
    if (enter) {
        if (list.cursor == 0) {
            options.randomArena = 1;
            // An empty name makes the next openArenaList leave the cursor on the random entry.
            options.arenaName.set("");
        } else {
            options.randomArena = 0;
            options.arenaName.set(list.entries[list.cursor]);
        }
    }
    return true;
}

void chooseArena() {
    // The files are looked up once, so the list does not change while the chooser is open.
    ArenaList list = openArenaList();
    for (;;) {
        drawArenaList(list);
        const bool done = arenaListKeys(list);
        presentPanel();
        if (done) return;
    }
}
