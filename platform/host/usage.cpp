// Usage, version and the refusal of unknown `--` options.
#include "platform/host/usage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/files_directory.h"

#ifndef GRUBO_VERSION
#error "the build gives the version (GRUBO_VERSION)"
#endif
// The commit the program was built from, as online play compares it ("+" marks local changes).
#include "build_id.h"

namespace platform {
namespace {

// The settings of the machine, read from the environment, with the one program each belongs to
// (none: both); each program's usage lists its own.
struct Setting {
    ProgramOption row;
    // Compared with ProgramUsage::name, so it has to be spelled exactly the same.
    const char* program;
};
// This table feeds only the usage text; a row added here documents a setting but does not make
// anything read it.
const Setting settings[] = {
    {{"GRUBO_HEADLESS", "1", "no window and no audio device (tests, replays)"}, nullptr},
    {{"GRUBO_SCRIPT", "FILE", "input script to play, headless or in the window to watch it"}, nullptr},
    {{"GRUBO_RECORD", "FILE", "write every input event of the run as a script that replays it"}, nullptr},
    {{"GRUBO_CLOCK", "HH:MM:SS.CC", "headless: time of day at start (00:00:00.00)"}, nullptr},
    {{"GRUBO_MAX_TICKS", "N", "headless: end with code 124 after N ticks of 1/70 s"}, nullptr},
    {{"GRUBO_WAV", "FILE", "write everything the sound card plays to a WAV file"}, "grubo"},
    {{"GRUBO_VOLUME", "N", "master volume 0..100 of the speakers (Ctrl+Minus / Ctrl+Plus in the window)"}, "grubo"},
    {{"GRUBO_SPEAKER", "FILE", "write what the speakers get (after volume and limiter) to a WAV file"}, "grubo"},
    {{"GRUBO_DSP", "none|X.YY", "no sound card, or its DSP version (4.13)"}, "grubo"},
    {{"GRUBO_XMS_KB", "none|N", "no extended memory, or N KB of it (15360)"}, "grubo"},
    {{"GRUBO_CONV_KB", "N", "conventional memory for the program's blocks (560)"}, nullptr},
    {{"GRUBO_MOUSE", "none", "no mouse driver"}, "grubolev"},
    {{"GRUBO_ROLLBACK_TEST", "N", "at each tick of a round, roll back N (1..15) ticks and check the run again"}, "grubo"},
    {{"BLASTER", "TEXT", "sound card settings (unset: A220 I5 D1 H5 T6)"}, "grubo"},
    {{"GRUBO_SCALING", "sharp|smooth|integer", "window: sharp pixels, blended ones, or whole blocks of pixels"}, nullptr},
    {{"GRUBO_DISPLAY_HZ", "N", "window: the display's refresh rate (what the system says, else 60)"}, nullptr},
    {{"GRUBO_FRAME_LOG", "FILE", "window: write a line for each tick, frame shown and key taken"}, nullptr},
    {{"GRUBO_RUMBLE", "0", "window: no rumble of a pad when its player's worm is hit"}, "grubo"},
    {{"GRUBO_FOCUS_PAUSE", "0", "window: losing the focus in a round does not open the Esc menu"}, "grubo"},
    {{"GRUBO_NET_DELAY_MS", "N", "online: hold back each datagram this side receives by N ms"}, "grubo"},
    {{"GRUBO_NET_LOSS", "P", "online: drop P % of the datagrams this side receives"}, "grubo"},
    {{"GRUBO_NET_DESYNC_AT", "T", "online: change one pixel of this side's picture from tick T on"}, "grubo"},
    {{"GRUBO_NET_UNPACED", "1", "online, headless: tick as fast as the other side allows"}, "grubo"},
    {{"SDL_GAMECONTROLLERCONFIG", "TEXT", "window: more pad mappings (also gamecontrollerdb.txt in the files)"}, "grubo"},
    {{"XDG_DATA_HOME", "DIR", "the player's files go to DIR/grubo (~/.local/share/grubo)"}, nullptr},
};

// Shown for both programs. answerUsageOptions compares the words itself, so a change here needs
// the same change there.
const ProgramOption standard[] = {
    {"-h, --help, /?", "", "show this text"},
    {"--version", "", "show the version and the commit it was built from"},
};

// "  NAME ARG" padded to a column, then the meaning.
void addRow(std::string& text, const std::string& left, const char* meaning) {
    std::string row = "  " + left;
    // The meaning starts at column 26: "  --version" is 11 characters and gets 15 spaces. A left
    // part of 26 or more, such as GRUBO_SCALING with its three choices (36), puts the meaning on a
    // line of its own, indented as far.
    row += row.size() < 26 ? std::string(26 - row.size(), ' ') : std::string("\n") + std::string(26, ' ');
    text += row + meaning + "\n";
}

std::string optionLeft(const ProgramOption& o) {
    // The first character is read without a null test, so an option without an argument must carry
    // "" and not nullptr.
    return *o.argument ? std::string(o.name) + " " + o.argument : std::string(o.name);
}

// Names match whole and with their dashes, since the caller passes the parameter's text up to any
// '='. The pointer returned points into usage.options and lives as long as that does.
const ProgramOption* findOption(const ProgramUsage& usage, const std::string& name) {
    for (const ProgramOption& o : usage.options)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

std::string usageText(const ProgramUsage& usage) {
    std::string text = std::string("Usage: ") + usage.name + " " + usage.synopsis + "\n" + usage.about + "\n\n";
    text += usage.arguments;
    text += "\nOptions:\n";
    for (const ProgramOption& o : standard) addRow(text, optionLeft(o), o.meaning);
    for (const ProgramOption& o : usage.options) addRow(text, optionLeft(o), o.meaning);
    text += "\nSettings (environment variables):\n";
    // A row without a program appears for both; the others only where the name matches.
    for (const Setting& s : settings)
        if (!s.program || std::strcmp(s.program, usage.name) == 0)
            addRow(text, std::string(s.row.name) + "=" + s.row.argument, s.row.meaning);
    text += "\nFiles: " + describeFilesDirectory() + ".\n";
    return text;
}

// Only checks the parameters and stores none of them, so the program still has to read its options
// itself. They are taken from left to right and the first that ends the program decides: an
// unknown option before --help gives the error, not the usage.
void answerUsageOptions(int argc, char** argv, const ProgramUsage& usage) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h" || a == "/?") {
            // fputs and not printf, because the text holds a bare '%' (the datagram loss setting).
            fputs(usageText(usage).c_str(), stdout);
            std::exit(0);
        }
        if (a == "--version") {
            printf("%s %s (build %s)\n", usage.name, GRUBO_VERSION, GRUBO_BUILD_ID);
            std::exit(0);
        }
        // Anything without two dashes, a switch such as "/R1" or a file name, is left for the
        // program to judge.
        if (a.compare(0, 2, "--") != 0) continue;
        const size_t equals = a.find('=');
        // Without '=' equals is npos and substr gives the whole parameter; "--port=7000" is looked
        // up as "--port".
        const ProgramOption* o = findOption(usage, a.substr(0, equals));
        if (!o) {
            fprintf(stderr, "%s: unknown option %s\nTry '%s --help'.\n", usage.name, a.c_str(), usage.name);
            std::exit(64);
        }
        if (*o->argument && equals == std::string::npos) {
            // An argument in brackets ("--host [PORT]") may be left out.
            const bool optional = o->argument[0] == '[';
            // A bracketed argument counts as left out at the end of the line or before another
            // `--` option. In "--host 5000" the number falls through to the skip below.
            if (optional && (i + 1 >= argc || std::string(argv[i + 1]).compare(0, 2, "--") == 0)) continue;
            if (i + 1 >= argc) {
                fprintf(stderr, "%s: %s needs %s\nTry '%s --help'.\n", usage.name, o->name, o->argument, usage.name);
                std::exit(64);
            }
            // Steps over the value so it is not checked as an option: after an option that
            // requires an argument, even "--help" is taken as its value.
            ++i;
        }
    }
}

}  // namespace platform
