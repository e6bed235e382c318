// Review pictures of the font and the drawing library: every glyph of gameFont with its advance,
// the programs' own texts where and how the programs draw them, and the viewport operations cut
// at the view edges. Each picture is a 320 x 200 frame through basePalette, enlarged.
//
//   type_sheets_tool OUTPUT_DIR [grubo.chr]
//
// With a graphics bank the worm and flash pictures use its sprites; without one, stand-ins.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/font.h"
#include "common/graphics.h"
#include "common/palette.h"
#include "common/sprite_bank.h"
#include "game/weapons/tables.h"
#include "game/worms/keyboard.h"
#include "platform/pc/platform.h"

namespace {

// Draws the game's font, texts and drawing primitives into 320 x 200 indexed frames and writes
// them as PNG files. Each picture function fills its own fresh Picture, calls the shared drawing
// routines on it, then saves the whole frame and enlarged crops. The functions share only
// outputDir and the global sprite pointers, which main sets before calling them. Only primitives
// depends on whether a graphics bank was found. A failed write is reported on stderr and the run
// goes on.
constexpr int scale = 3;
std::string outputDir = ".";

// One frame of palette indices, row by row, starting as colour 0. Text and bar calls take
// pixels.data() and frame coordinates, while fillRect and fillPanel take an address from at(), so
// their position is already in the pointer. Pointers from at() stay valid because the vector is
// not resized after construction.
struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(frameBytes, 0);
    // No range check: x = 160, y = 2 gives offset 2 * 320 + 160 = 800, but an x of 320 would
    // silently land at the start of the next row.
    uint8_t* at(int x, int y) { return pixels.data() + y * frameWidth + x; }
    void save(const char* name) {
        const std::string path = outputDir + "/" + name;
        if (!platform::writeIndexedPng(path, pixels.data(), frameWidth, frameHeight, basePalette, scale))
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        else
            std::printf("%s\n", path.c_str());
    }
    // A part enlarged further, to judge single pixels.
    void saveCrop(const char* name, int x, int y, int w, int h, int cropScale) {
        // The rectangle must lie wholly inside the frame, since the rows are copied without
        // clipping. The copy is needed because the writer is given only width and height, no row
        // stride, so the crop's rows have to be packed w bytes apart instead of frameWidth.
        std::vector<uint8_t> crop(size_t(w) * h);
        for (int r = 0; r < h; ++r) std::memcpy(crop.data() + size_t(r) * w, at(x, y + r), size_t(w));
        const std::string path = outputDir + "/" + name;
        if (!platform::writeIndexedPng(path, crop.data(), w, h, basePalette, cropScale))
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
        else
            std::printf("%s\n", path.c_str());
    }
};

// A text with its one-pixel black drop shadow, as the menus and messages draw it.
void shadowed(Picture& p, int x, int y, const std::string& s, uint8_t colour) {
    // The shadow goes first, so that where it overlaps the letters the coloured text drawn second
    // wins.
    drawText(int16_t(x + 1), int16_t(y + 1), s, 0, p.pixels.data());
    drawText(int16_t(x), int16_t(y), s, colour, p.pixels.data());
}

// Puts byte 255 and then the colour byte in front of the text, so a string can carry its own
// colour. The string is built by length, not as a C literal, so the two prefix bytes may have any
// value.
std::string escaped(uint8_t colour, const std::string& s) { return std::string(1, char(255)) + char(colour) + s; }

// A still picture to lay texts over: dirt with dug tunnels, like an arena.
void arenaBackdrop(Picture& p, int rows) {
    // Only the first rows lines are painted; below them the picture keeps what it had. Callers
    // pass 158, which leaves the area under the views black.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            // h is 0..3 and only roughens the surface: tunnels come out as colours 160..163 and
            // dirt as 12..15. The pattern depends on x and y alone, so each run gives the same
            // picture. At (0, 0) both tunnel tests hold and the pixel is 160; at (60, 0) the tests
            // give 20 and 60, so it is dirt, 12.
            const int h = (x * 7 + y * 13 + (x * y) % 11) % 4;
            const bool tunnel = ((x / 3 + y) % 41 < 12) || ((x + 2 * y) % 67 < 9);
            *p.at(x, y) = uint8_t(tunnel ? 160 + h : 12 + h);
        }
}

// ---------------------------------------------------------------------------------------------

void fontSheet() {
    Picture p;
    drawText(2, 1, "gameFont: codes 2..158, advance under each glyph", 50, p.pixels.data());
    for (int code = 2; code <= 158; ++code) {
        // Slots start at code 2, so code 65 is slot 63. With 16 glyphs to a row that is column 15
        // of row 3, drawn at x = 24 + 270 = 294, y = 12 + 54 = 66. The last code, 158, falls in
        // row 9 at y = 174, which still fits the frame.
        const int k = code - 2;
        const int col = k % 16, row = k / 16;
        const int x = 24 + col * 18, y = 12 + row * 18;
        const uint8_t* glyph = gameFont.slots[k];
        // The backing cell starts one pixel up and left of the glyph and covers rows y - 1..y + 7.
        // The advance bar at y + 9 therefore has a free row above it and cannot be taken for ink.
        fillRect(p.at(x - 1, y - 1), 10, 9, 8);
        drawGlyph(int16_t(x), int16_t(y), p.pixels.data(), glyph, 50);
        // The advance as a bar below the cell: the ink must stay left of its last pixel.
        const int w = glyph[glyphAdvanceByte];
        // The bar is as long as the advance, and its colour changes below 6 pixels so narrow
        // glyphs stand out.
        fillRect(p.at(x, y + 9), int16_t(w), 1, w >= 6 ? 105 : 10);
        if (col == 0) drawText(2, int16_t(y), std::to_string(code), 7, p.pixels.data());
    }
    p.save("font_sheet.png");
    // The four crops overlap by 16 columns and 6 rows (0..167 and 152..319, 10..105 and 100..195),
    // so a glyph cut at the edge of one is whole in its neighbour. If the grid's spacing changes,
    // these rectangles must follow.
    p.saveCrop("font_sheet_zoom_1.png", 0, 10, 168, 96, 6);
    p.saveCrop("font_sheet_zoom_2.png", 152, 10, 168, 96, 6);
    p.saveCrop("font_sheet_zoom_3.png", 0, 100, 168, 96, 6);
    p.saveCrop("font_sheet_zoom_4.png", 152, 100, 168, 96, 6);
}

void textSample() {
    Picture p;
    // Some literals are split after a hex escape because an escape swallows all hex digits that
    // follow: \x9c directly before 5 would be read as one oversized code. Code 0 cannot be listed,
    // since it would end the C string.
    const char* lines[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrstuvwxyz",
        "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
        "The quick brown fox jumps over the lazy dog.",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
        "Sphinx of black quartz, judge my vow: 12:45",
        "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
        "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x7f",
        "\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
        "\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
        "Gr\x81" "sse aus K\x94" "ln: \x9c" "5, \x9d" "100, 50\x9b, \x87" "a va, na\x8b" "ve",
    };
    // Lines are 9 pixels apart. The nine samples bring y to 83 and the eight colour lines to 155,
    // leaving rows 155..199 for the arena strip. Adding lines above shrinks that strip, whose two
    // messages need about 20 rows.
    int y = 2;
    for (const char* s : lines) {
        drawText(2, int16_t(y), s, 50, p.pixels.data());
        y += 9;
    }
    // The same lines on the colours the game writes texts in.
    const uint8_t colours[] = {7, 10, 6, 48, 147, 19, 168, 169};
    for (uint8_t c : colours) {
        drawText(2, int16_t(y), "Colour " + std::to_string(c) + ": Resume Game  Options  Quit  Lives 3", c,
                 p.pixels.data());
        y += 9;
    }
    // Over an arena, shadowed as in play.
    for (int yy = y; yy < 200; ++yy)
        for (int x = 0; x < 320; ++x) *p.at(x, yy) = uint8_t(((x + yy) / 7) % 3 == 0 ? 164 : 14);
    shadowed(p, 4, y + 3, "Press fire to start   You are 'IT' now", 50);
    shadowed(p, 4, y + 12, "Slayed Bob   Alice committed suicide", 50);
    p.save("font_text.png");
    // Rows 0..83 hold just the nine sample lines. The left and right crops share columns 120..159.
    p.saveCrop("font_text_zoom_left.png", 0, 0, 160, 84, 6);
    p.saveCrop("font_text_zoom_right.png", 120, 0, 160, 84, 6);
}

void mainMenu() {
    Picture p;
    arenaBackdrop(p, 158);
    // What the menu composes in rows 20..160 over the still arena picture.
    fillRect(p.at(0, 151), 160, 7, 0);
    drawText(2, 152, "My Grubo  v1.3", 19, p.pixels.data());
    shadowed(p, 35, 65, "Current Options: GRUBO", 147);
    shadowed(p, 35, 73, "S - Save Options", 10);
    shadowed(p, 35, 80, "L - Load Options", 10);
    const std::string commands[] = {escaped(10, "Resume Game"), escaped(10, "New Game"), escaped(48, "Options"),
                                    escaped(6, "Quit      ")};
    // The selected row gets a black panel instead of a shadow. The panel starts two pixels left of
    // the text and one above it: for row 1 the panel is at (53, 28) and the text at (55, 29). The
    // other rows draw the shadow at (56, 8r + 22) before the text.
    const int selected = 1;
    for (int r = 0; r < 4; ++r) {
        if (r == selected) {
            fillPanel(p.at(53, 8 * r + 20), textWidth(commands[r]), 7, 0);
            drawText(55, int16_t(8 * r + 21), commands[r], 168, p.pixels.data());
        } else {
            drawText(56, int16_t(8 * r + 22), commands[r], 0, p.pixels.data());
            drawText(55, int16_t(8 * r + 21), commands[r], 1, p.pixels.data());
        }
    }
    // labels and values are parallel lists: entry r of one belongs to entry r of the other, and
    // both must keep 15 entries for the loop. The last three values are empty because those rows
    // have nothing to show.
    const char* labels[15] = {"Game Type",   "Lives",        "Loading Times",    "Max Bonuses",
                              "Names on Bonuses", "Map",   "Blood Amount   ", "Arena",
                              "Regenerate Arena", "Shadows", "Screen Sync.",     "Load+Change",
                              "Player 1 Options", "Player 2 Options", "Weapon Options"};
    const char* values[15] = {"Capture the Flag", "15", "100%", "4", "On", "Off", "100%", "Random",
                              "Off", "On", "On", "Off", "", "", ""};
    const int edited = 2;
    for (int r = 0; r < 15; ++r) {
        // Values are centred on column 280 by their width: a value 21 pixels wide starts at 280 -
        // 10 = 270, with its panel two pixels further left at 268.
        const int w = textWidth(values[r]);
        if (r == edited) {
            fillPanel(p.at(178, 8 * r + 20), textWidth(labels[r]), 7, 0);
            // Values of 3 pixels or less get no panel, which keeps a stray black block away when
            // edited is set to a row without a value.
            if (w > 3) fillPanel(p.at(278 - w / 2, 8 * r + 20), int16_t(w), 7, 0);
        }
        const uint8_t colour = r == edited ? 168 : 48;
        // Both shadows are drawn before both texts, so the shadow of a value cannot darken a long
        // label beside it, nor the other way round.
        drawText(181, int16_t(8 * r + 22), labels[r], 0, p.pixels.data());
        drawText(int16_t(281 - w / 2), int16_t(8 * r + 22), values[r], 0, p.pixels.data());
        drawText(180, int16_t(8 * r + 21), labels[r], colour, p.pixels.data());
        drawText(int16_t(280 - w / 2), int16_t(8 * r + 21), values[r], colour, p.pixels.data());
    }
    // The text-entry line of the save dialog.
    const std::string entry = "Filename: DUEL_";
    // The left column's commands end near row 52, so this line at row 120 is clear of them. The
    // panel takes its width from the text, so it follows if the entry changes.
    fillPanel(p.at(33, 120), textWidth(entry), 7, 0);
    drawText(35, 121, entry, 50, p.pixels.data());
    p.save("text_menu.png");
    p.saveCrop("text_menu_zoom.png", 30, 18, 160, 112, 6);
    p.saveCrop("text_menu_zoom_options.png", 160, 18, 160, 112, 6);
}

void playerOptions() {
    Picture p;
    arenaBackdrop(p, 158);
    const char* labels[13] = {"Name", "Health", "Red", "Green", "Blue", "Aim Up", "Aim Down",
                              "Move Left", "Move Right", "Fire", "Change", "Jump", "Controller"};
    const char* values[13] = {"Worm Wrangler", "100%", "26", "26", "62", "Up", "Down",
                              "Left", "Right", "Right Ctrl", "Right Shift", "Left Crtl", "Human"};
    // Same row spacing as the main menu's options, but values are centred on column 275 and the
    // chosen row, 3, is marked by colour 168 alone, without a panel.
    for (int j = 0; j < 13; ++j) {
        const int w = textWidth(values[j]);
        const uint8_t colour = j == 3 ? 168 : 48;
        drawText(181, int16_t(8 * j + 22), labels[j], 0, p.pixels.data());
        drawText(int16_t(276 - w / 2), int16_t(8 * j + 22), values[j], 0, p.pixels.data());
        drawText(int16_t(275 - w / 2), int16_t(8 * j + 21), values[j], colour, p.pixels.data());
        drawText(180, int16_t(8 * j + 21), labels[j], colour, p.pixels.data());
    }
    // Other screens' titles and messages.
    shadowed(p, 6, 24, "Select your weapons:", 50);
    shadowed(p, 6, 34, "Select Arena:", 50);
    shadowed(p, 6, 44, "No weapons in game.", 50);
    shadowed(p, 6, 54, "Arena: Random", 50);
    shadowed(p, 6, 64, "Loading Arena: CAVES", 169);
    shadowed(p, 6, 74, "Generating Arena...", 169);
    shadowed(p, 6, 84, "Availability  Banned  Bonus", 50);
    shadowed(p, 6, 94, "Deathmatch  Game of Tag", 50);
    shadowed(p, 6, 104, "Simple CtF  Capture the Flag", 50);
    shadowed(p, 6, 114, "LOAD: SAVE:  [Random]", 50);
    shadowed(p, 6, 124, "Grubo Level Editor v0.22", 10);
    // Clears rows 150..157 across the full width so the shadowless help line reads on black rather
    // than on dirt.
    fillRect(p.at(0, 150), 320, 8, 0);
    drawText(2, 151, "ALT+L=Load   ALT+S=Save   ALT+C=Clear   Mouse: Left=Put  Right=Change stone", 50,
             p.pixels.data());
    p.save("text_screens.png");
    p.saveCrop("text_screens_zoom.png", 0, 18, 160, 142, 5);
}

void statusAndWeapons() {
    Picture p;
    arenaBackdrop(p, 158);
    // Status area under the two views.
    for (int e = 0; e < 2; ++e) {
        // The two status blocks start at columns 0 and 218, leaving the middle free for the times
        // and the port text. Rows from 158 down are still black because the backdrop stops there.
        const int sx = e == 0 ? 0 : 218;
        drawBar(int16_t(sx), 50, 161, 239, p.pixels.data());
        drawBar(int16_t(sx), 100, 166, 255, p.pixels.data());
        // Must come after the bars: its rows begin at 164 and run across the bar placed at 166.
        drawText(int16_t(sx), 164, "Reloading...", 50, p.pixels.data());
        drawText(int16_t(sx), 171, e == 0 ? "Frags: 12" : "Frags: 7", 10, p.pixels.data());
        drawText(int16_t(sx), 178, "Lives: 15", 6, p.pixels.data());
        drawText(int16_t(sx), 185, "Flags captured: 2", e == 0 ? 10 : 79, p.pixels.data());
    }
    drawText(106, 161, formatTime(307), 10, p.pixels.data());
    drawText(190, 161, formatTime(59), 6, p.pixels.data());
    drawText(106, 190, "BaseIO=" + hexWord(0x220), 7, p.pixels.data());
    shadowed(p, 51, 76, "Press fire to start", 50);
    shadowed(p, 162, 2, "Slayed Worm Wrangler", 50);
    shadowed(p, 2, 2, "You are 'IT' now", 50);
    // Every weapon name in the menu's order, as the weapon screens list them.
    for (int i = 1; i <= weaponCount; ++i) {
        // Both i and weaponMenuOrder count from 1, hence the i - 1. Eight names fill a column: i =
        // 10 is column 1, row 1, drawn at (66, 95). Columns are 64 pixels apart and alternate
        // between colours 50 and 48, so a name running into the next column can still be told
        // apart.
        const int col = (i - 1) / 8, row = (i - 1) % 8;
        const char* name = weaponNames[weaponMenuOrder[i]];
        // weaponMenuOrder turns the menu position into a weapon number, and that number indexes
        // weaponNames; using i directly would list the names in table order.
        shadowed(p, 2 + col * 64, 86 + row * 9, name, col % 2 ? 48 : 50);
    }
    p.save("text_status.png");
    p.saveCrop("text_status_zoom.png", 0, 150, 320, 50, 3);
}


// Every text the two programs write (menus, options, messages, console lines), then every key
// name, each on a black panel as wide as textWidth says, flowing line by line. A text too wide
// for the screen is marked red.
const char* const programTexts[] = {
        "        DMA8=",
        "    DMA16=",
        "    DMA8=",
        " committed suicide",
        "*.lev",
        ".dat",
        ".lev",
        "16-bit, ",
        "8-bit, ",
        ":  ",
        "AB",
        "AIR GUN",
        "ALIVE",
        "ALT+L=Load   ALT+S=Save   ALT+C=Clear   Mouse: Left=Put  Right=Change stone",
        "ASSAULT RIFLE",
        "Aim Down",
        "Aim Up",
        "Arena",
        "Arena: ",
        "Arena: Random",
        "Auto-initialized",
        "Availability",
        "BANNANA BOMB",
        "BAZOOKA",
        "BEGIN",
        "BIO GEL",
        "BIO MISSILE",
        "BLASTER",
        "BLASTER environment variable error",
        "BLOOD SEEKER",
        "BOING",
        "BONUS TRAP",
        "BUMP",
        "BURNER",
        "Banned",
        "BaseIO=",
        "Blood Amount",
        "Blood Amount   ",
        "Blue",
        "Bonus",
        "CHEMICAL BOMB",
        "COW LAUNCHER",
        "CPU",
        "CRACKLER",
        "Capture the Flag",
        "Change",
        "Controller",
        "Current Options: ",
        "Current Options: No filename",
        "DEATH1",
        "DEATH2",
        "DEATH3",
        "DIRT",
        "DOUBLE GUNS",
        "DOUBLESHOTGUN",
        "DRILL",
        "DROPSHEL",
        "DSP version ",
        "DYNAMITE",
        "Deathmatch",
        "Deathmatch ",
        "Down",
        "ERROR: ",
        "EXP2",
        "EXP3",
        "EXP3A",
        "EXP3B",
        "EXP4",
        "EXP5",
        "Error initializing extended memory",
        "Error initializing sound card",
        "Extended memory succesfully initialized",
        "FLAMETHROWER",
        "FRAG GRENADE",
        "Filename: ",
        "Fire",
        "Flags captured: ",
        "Flags to Win",
        "Frags: ",
        "Free XMS memory:  ",
        "GAUSS GUN",
        "GRUBO",
        "GUN",
        "Game Type",
        "Game of Tag",
        "Generating Arena...",
        "Green",
        "Grubo Level",
        "Grubo Level Editor v0.22",
        "HIMEM.SYS must be installed",
        "HURT1",
        "HURT2",
        "HURT3",
        "Health",
        "Human",
        "IT",
        "Initializing sound system...",
        "Initializing...",
        "Insufficient free XMS",
        "JET PACK",
        "Jump",
        "KAMIKAZE",
        "KILLER MINE",
        "KNIFE",
        "L - Load Options",
        "LARPA",
        "LASER",
        "LASER RIFLE",
        "LOAD:",
        "Left",
        "Left Alt",
        "Left Crtl",
        "Left Shift",
        "Lives",
        "Lives: ",
        "Load+Change",
        "Loading & thinking...",
        "Loading Arena: ",
        "Loading Times",
        "Loading sounds...",
        "MINIGUN",
        "MOLOTOV",
        "MORTAR",
        "MOVEDOWN",
        "MOVEUP",
        "Map",
        "Max Bonuses",
        "Menu",
        "Mouse driver not installed!",
        "Move Left",
        "Move Right",
        "My Grubo",
        "My Grubo  v1.3",
        "NUCLEARSTRIKE",
        "NUKE",
        "Name",
        "Names on Bonuses",
        "New Game",
        "No weapons in game.",
        "Not enough free conventional memory!",
        "Not enough memory!",
        "OK",
        "Off",
        "On",
        "Options",
        "Player 1 Options",
        "Player 2 Options",
        "Press any key...",
        "Press fire to start",
        "Print Screen",
        "Quit",
        "R LAUNCHER",
        "RAILGUN",
        "RB SHOTGUN",
        "RELOADED",
        "RIFLE",
        "Random",
        "Randomize",
        "Ready",
        "Red",
        "Regenerate Arena",
        "Regenerate Level",
        "Reload Arena",
        "Reloading...",
        "Resume Game",
        "Right",
        "Right Alt",
        "Right Ctrl",
        "Right Shift",
        "S - Save Options",
        "SAVE:",
        "SELECT",
        "SHELL TRAP",
        "SHOT",
        "SHOTGUN",
        "SHURIKEN",
        "SLIMEBALL",
        "SPIKE SHOOTER",
        "STRIKEMISSILE",
        "Screen Sync.",
        "Select Arena:",
        "Select your weapons:",
        "Shadows",
        "Simple CtF",
        "Single-cycle",
        "Slayed ",
        "TELEPORTER",
        "THROW",
        "Time to Lose",
        "Up",
        "Using no sound",
        "VOX",
        "Weapon",
        "Weapon Options",
        "You are 'IT' now",
        "[Random]",
        "grubo.chr",
        "h        IRQ",
        "h    IRQ",
        "it",
        "k  ",
        "none",
        "v1.3",
};

// Flows the fixed texts and then the key names over as many pages as they need. next runs on
// across pages, while x and y start again on each one.
void allTexts() {
    std::vector<std::string> items(std::begin(programTexts), std::end(programTexts));
    // Key names are indexed from 1 up to and including keyCodeCount; codes without a name are
    // skipped so they leave no empty panels.
    for (int k = 1; k <= keyCodeCount; ++k)
        if (!keyNames[k].empty()) items.push_back(keyNames[k].str());
    int page = 0;
    size_t next = 0;
    while (next < items.size()) {
        Picture p;
        fillRect(p.at(0, 0), 320, 200, 8);
        int x = 2, y = 2;
        for (; next < items.size(); ++next) {
            const std::string& t = items[next];
            const int w = textWidth(t);
            // Wraps only when something already stands on the line. A text wider than the screen
            // is thus drawn at x = 2 on a line of its own instead of leaving a blank line first,
            // and the text after it wraps because x is then past 318.
            if (x + w > 318 && x > 2) {
                x = 2;
                y += 9;
            }
            // Leaves without advancing next, so the text that did not fit opens the following
            // page. Lines sit at 2, 11, ... 182, which makes 21 per page; the next would be at
            // 191. As a new page starts at y = 2, it places at least one text and the outer loop
            // ends.
            if (y > 190) break;
            // The panel is capped at 316 pixels to stay within the frame's row, since a longer one
            // would run past column 317. Its 8 rows leave one row of background between lines.
            fillPanel(p.at(x, y), int16_t(w > 316 ? 316 : w), 8, w > 317 ? 6 : 0);
            // The colour follows the parity of next, so neighbouring texts differ and a string
            // with spaces at its ends is not confused with the one beside it.
            drawText(int16_t(x + 1), int16_t(y + 1), t, next % 2 ? 48 : 50, p.pixels.data());
            x += w + 3;
        }
        // page is raised here, before its first use, so files are numbered from 1; the zoom below
        // must reuse the value without raising it again.
        const std::string name = "text_all_" + std::to_string(++page) + ".png";
        p.save(name.c_str());
        p.saveCrop(("text_all_" + std::to_string(page) + "_zoom.png").c_str(), 0, 0, 160, 100, 6);
    }
}

// ---------------------------------------------------------------------------------------------

// Stand-in sprites: a worm facing right with its gun up and to the right, and a flash.
void standInSprites(std::vector<uint8_t>& worm, std::vector<uint8_t>& flash, std::vector<uint8_t>& ball) {
    // Fills a 16 x 16 sprite whose art covers only the top 9 rows; the rest stays 0. Each art
    // string must be 16 characters long because the loop reads all 16 columns.
    worm.assign(256, 0);
    const char* wormArt[9] = {"..........#.....", "..........#.....", ".........#......", "....###.#.......",
                              "...#####........", "..##4##3##......", "..#######3#.....", "...#######......",
                              "..##.##.##......"};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 16; ++c) {
            const char ch = wormArt[r][c];
            worm[r * 16 + c] = ch == '#' ? 32 : ch == '4' ? 34 : ch == '3' ? 36 : 0;
        }
    flash.assign(256, 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 2; c <= 13; ++c) {
            // Squared distance from (10, 3). The centre gets 119 and the colour falls by one for
            // each 3 of distance: the farthest pixels inside the disc have d = 13 and get 119 - 4
            // = 115.
            const int d = (c - 10) * (c - 10) + (r - 3) * (r - 3);
            if (d < 16) flash[r * 16 + c] = uint8_t(119 - d / 3);
        }
    ball.assign(49, 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            // A 7 x 7 ball in three rings around (3, 3): d up to 2 gives 69, 4 and 5 give 67, 8
            // and 9 give 65. The corners, with d = 18, stay 0.
            const int d = (c - 3) * (c - 3) + (r - 3) * (r - 3);
            if (d <= 9) ball[r * 7 + c] = uint8_t(d <= 2 ? 69 : d <= 5 ? 67 : 65);
        }
}

void primitives(bool haveBank) {
    Picture p;
    std::vector<uint8_t> worm, flash, ball;
    standInSprites(worm, flash, ball);
    // The pointers are taken only after standInSprites has filled the vectors, as assign can move
    // their storage. They point into local vectors or the global bank, so none may be kept after
    // this function returns.
    const uint8_t* wormSprite = haveBank ? sprite16(18) : worm.data();
    const uint8_t* ballSprite = haveBank ? sprite7(0) : ball.data();
    for (int v = 0; v < 2; ++v) {
        // The views start at columns 0 and 160 of the same frame, and view routines get
        // coordinates relative to that start. Terrain of colour 20 fills rows 20..39, 80..99 and
        // from 140 down; the rest is 160..163. Columns 158 and 159 stay black, so a blit that ran
        // over the edge would show there.
        uint8_t* view = p.at(v * 160, 0);
        // Background with a band of terrain, so shadows and behind-blits have something to act on.
        for (int y = 0; y < viewSize; ++y)
            for (int x = 0; x < viewSize; ++x) view[y * frameWidth + x] = uint8_t((y / 20) % 3 == 1 ? 20 : 160 + (x + y) % 4);
    }
    uint8_t* a = p.at(0, 0);
    uint8_t* b = p.at(160, 0);
    // Sprites hanging over all four edges and the corners of view A.
    const int spots[][2] = {{-3, 40}, {154, 60}, {70, -4}, {90, 154}, {-5, -5}, {153, 153}, {60, 60}};
    for (const auto& s : spots) {
        // The shadow is laid down first, 3 pixels left and down, so the sprite covers the overlap.
        // The range 160..163 matches the background painted above, which leaves the terrain bands
        // out. Of the 7 columns at x = 154 only 154..157 may appear.
        blitShadow(int16_t(s[0] - 3), int16_t(s[1] + 3), 7, 7, 160, 163, 4, a, ballSprite);
        blitSprite(int16_t(s[0]), int16_t(s[1]), 7, 7, a, ballSprite);
    }
    // Behind: only over dark and background pixels, not over the terrain bands.
    for (int x = 0; x < 150; x += 12) blitBehind(int16_t(x), 16, 7, 7, 160, 167, a, ballSprite);
    // Lines crossing the edges.
    drawLine(-20, 100, 180, 130, 50, a);
    // The far end lies 10 rows above the view, so the rope has to be cut at the top.
    drawRopeLine(20, 150, 150, -10, a);
    drawSparkLine(0, 80, 157, 90, a);
    shadowLine(10, 157, 157, 10, a);
    // Worms facing right and left in both players' colours, cut at view B's edges.
    const int wormSpots[][2] = {{20, 30}, {60, 30}, {-6, 70}, {148, 70}, {70, -4}, {70, 152}};
    for (int i = 0; i < 6; ++i) {
        // facing alternates with i, and mode changes every two worms, so worms 0 to 3 show the
        // four combinations of direction and player colours; 4 and 5 repeat the first two at the
        // top and bottom edges.
        const uint8_t facing = uint8_t(i % 2);
        const uint8_t mode = uint8_t((i / 2) % 2);
        shadowWormSprite(int16_t(wormSpots[i][0] - 3), int16_t(wormSpots[i][1] + 3), wormSprite, b, facing);
        drawWormSprite(int16_t(wormSpots[i][0]), int16_t(wormSpots[i][1]), wormSprite, b, facing, mode);
    }
    // The seven aim frames facing right (player 1) and left (player 2); then the muzzle flash at
    // aim frame 2, unfaded and over its three fading frames, with the frame routine's offsets.
    for (int f = 0; f < 7; ++f) {
        const uint8_t* body = haveBank ? sprite16(16 + f) : wormSprite;
        drawWormSprite(int16_t(4 + f * 21), 86, body, b, 1, 0);
        drawWormSprite(int16_t(4 + f * 21), 100, body, b, 0, 1);
    }
    const int flashDx = 4, flashDy = -2;
    for (int m = 0; m < 4; ++m) {
        const int wx = 10 + m * 36, wy = 124;
        drawWormSprite(int16_t(wx), int16_t(wy), haveBank ? sprite16(18) : wormSprite, b, 1, 0);
        // Flash sprite 9 + 2 belongs to body sprite 16 + 2, so both indices must move together if
        // another aim frame is shown. The last argument runs 3, 2, 1, 0 from left to right.
        drawMuzzleFlash(int16_t(wx + flashDx), int16_t(wy + flashDy), haveBank ? sprite16(9 + 2) : flash.data(), b, 1,
                        uint8_t(3 - m));
    }
    // Pixels on the very edges: the frame around view B must stay untouched outside 0..157.
    for (int i = -2; i < 160; ++i) {
        // Here i also takes -2, -1, 158 and 159, which must be dropped. Unclipped, -2 on row 0
        // would mark column 158 of the frame, in the gap beside view A.
        putViewPixel(int16_t(i), 0, 50, b);
        putViewPixel(int16_t(i), 157, 50, b);
        // The same test for rows. An unclipped row of -2 would be 640 bytes before the view's
        // start, which is only 160 bytes into the frame, so it would write ahead of the buffer.
        putViewPixelShifted(0, int16_t(i), 32, b);
        putViewPixelShifted(157, int16_t(i), 32, b);
    }
    // Under the views: panels, bars and text clipped at the frame's right and bottom edges.
    fillPanel(p.at(2, 162), 60, 9, 168);
    drawText(5, 163, "fillPanel", 0, p.pixels.data());
    drawBar(70, 100, 163, 244, p.pixels.data());
    drawText(250, 192, "cut at the edge", 50, p.pixels.data());
    // A text started near the right edge wraps to its own left margin one line advance (a single
    // pixel) lower, so it piles up on itself.
    drawText(296, 172, "wraps to margin", 50, p.pixels.data());
    p.save("primitives.png");
    // The crop takes rows 80..149 of view B, which hold the aim frames and the muzzle flashes; the
    // second crop takes the upper 100 rows of view A with its edge sprites.
    p.saveCrop("primitives_zoom_worms.png", 160, 80, 160, 70, 6);
    p.saveCrop("primitives_zoom_edges.png", 0, 0, 160, 100, 6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) outputDir = argv[1];
    bool haveBank = false;
    // These vectors own the sprite memory and the globals only point into it, so they must live
    // until primitives has returned. The pointers are set before loadGraphicsBank so that it has
    // buffers to work with.
    std::vector<uint8_t> bank16(sprites16Bytes), bank7(sprites7Bytes), bank4(sprites4Bytes);
    sprites16 = bank16.data();
    sprites7 = bank7.data();
    sprites4 = bank4.data();
    if (argc > 2) {
        FILE* f = std::fopen(argv[2], "rb");
        if (f) {
            std::fclose(f);
            loadGraphicsBank(argv[2]);
            haveBank = true;
        }
    }
    fontSheet();
    textSample();
    mainMenu();
    playerOptions();
    statusAndWeapons();
    allTexts();
    primitives(haveBank);
    return 0;
}
