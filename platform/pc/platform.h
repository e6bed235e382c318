// platform/pc: the PC the two programs see, and the only part of the platform the game and the
// editor call (their main() aside, which also sets up the host's files directory).
//
// The machine the two programs run on: the few services of the PC and its operating system that
// the game and the editor use, behind one interface. Two back ends stand behind it: a window with
// keyboard, mouse and sound, and a headless one with a virtual clock and scripted input for tests,
// replays and benchmarks. Game code never talks to the host directly: the PC's parts (this folder)
// call the host (platform/host), a back end (platform/backends) and online play (platform/net).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------------------------
// The machine as a whole

// Sets the machine up from the environment (GRUBO_HEADLESS and the other settings) and keeps the
// command line. Called first thing by each program.
void startMachine(int argc, char** argv);

// Machine settings (environment variables). A wrong value is reported on standard error and ends
// the program with code 64.
[[noreturn]] void settingError(const char* name, const std::string& expected);
// True when the setting holds exactly this value (unset reads as "").
bool settingIs(const char* name, const char* value);
// A setting holding a whole number 0..max; the fallback when it is unset or empty. alternatives
// names the words it may hold instead ("none or "), for the message.
uint64_t numberSetting(const char* name, uint64_t fallback, uint64_t max, const char* alternatives = "");

// Online play (--host, --join): takes the session's options off the command line, sets the
// session up and waits until both sides are at tick 0. Called by the game after startMachine,
// before its own start-up; without those options it does nothing.
void startOnlineSession();

// The parameters after the program name, as typed (online, the guest gets the host's).
const std::vector<std::string>& commandLine();

// The game tells the machine while a round is in play and which keys each player's actions are
// bound to (count keys each): online, a side's keys of the other worm are not sent then.
void setRoundInPlay(bool inPlay, const uint8_t* player1Keys = nullptr, const uint8_t* player2Keys = nullptr,
                    int count = 0);

// Both worms are played by people, whatever the option set says (GRUBO_PLAYERS=people: an online
// session sets it, and its recordings carry it). The game then tells the machine of each player
// the option set gives to the CPU; online, the host says once that the setting is kept.
bool playersArePeople();
void cpuSettingKept(int player);

bool isHeadless();

// The exit chain: hooks run in reverse order of adding, at every end of the program.
using ExitHook = void (*)();
void addExitHook(ExitHook hook);

// Ends the program: runs the exit chain, restores the text mode and the terminal, writes the
// recording if one is being made, and exits with the code.
[[noreturn]] void exitProgram(int code);

// Stop for an I/O error on a file that exists: a message on standard error, then the code
// (100 for a read error, 101 for a write error, as the runtime of the period numbered them).
[[noreturn]] void ioErrorStop(const std::string& fileName, const std::string& what, int code = 100);

// Stop when a fixed block cannot be had from the conventional heap (exit code 203).
[[noreturn]] void outOfMemoryStop();

// ---------------------------------------------------------------------------------------------
// Time

struct TimeOfDay {
    uint8_t hours, minutes, seconds, hundredths;
};
TimeOfDay timeOfDay();

// The 70 Hz ticks since the program started.
uint64_t ticks();

// Returns at the next tick of the steady 70 Hz clock (the start of the vertical retrace) and
// shows the graphics page as it is then.
void waitRetrace();

// A frame shown without waiting for the retrace (the "Screen Sync." option off): it counts as a
// tick, so input and sound go on, but the window back end does not sleep.
void presentWithoutRetrace();

// As waitRetrace, for a frame of a screen that only waits for a key (a menu, a dialog): headless,
// with the script used up, the program ends (code 124) instead of waiting for ever.
void waitRetraceForInput();

// The program waits for input: one tick passes. Headless, when nothing is due now, the virtual
// clock jumps to the next scripted event; with the script used up the program ends (code 124).
void idle();

// A busy wait of the given length (the sound card reset delay); lets ticks pass as needed.
void pauseMilliseconds(uint16_t milliseconds);

// ---------------------------------------------------------------------------------------------
// Video: mode 13h (320 x 200, 256 colours through the DAC) and text mode 3 (80 x 25 cells)

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int textColumns = 80;
constexpr int textRows = 25;

void setVideoMode(uint16_t mode);
uint16_t videoMode();

// Video memory of the graphics mode: 64000 bytes, what the screen shows.
uint8_t* graphicsPage();

// The text page: 80 x 25 cells of character and attribute.
uint8_t* textPage();

// The DAC: 256 entries of 6-bit red, green, blue.
void setDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void getDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);

// I/O ports: the DAC index and data ports (3C7h, 3C8h, 3C9h), the input status register (3DAh),
// the keyboard data port (60h), the interrupt controllers (20h, 21h, A0h, A1h), and whatever
// devices are added (the sound card and the DMA controller).
uint8_t inPort(uint16_t port);
void outPort(uint16_t port, uint8_t value);
using PortReader = uint8_t (*)(uint16_t port);
using PortWriter = void (*)(uint16_t port, uint8_t value);
void addPortDevice(uint16_t firstPort, uint16_t lastPort, PortReader reader, PortWriter writer);

// ---------------------------------------------------------------------------------------------
// Interrupts

using InterruptHandler = void (*)();
InterruptHandler getInterruptVector(uint8_t vector);
void setInterruptVector(uint8_t vector, InterruptHandler handler);

// Raises a hardware interrupt line (0..15) as a device would: when the interrupt controllers let
// it through, the handler of its vector runs (vector 8 + irq, or 70h + irq - 8).
void raiseIrq(int irq);

// Masks the hardware interrupts around a short piece of work (CLI / STI).
void disableInterrupts();
void enableInterrupts();

// ---------------------------------------------------------------------------------------------
// Console: the text screen and keyboard through the BIOS and DOS services

// Writes text to standard output: at the cursor of the text page, with line breaks and
// scrolling, and to the host's standard output.
void consoleWrite(const std::string& text);

// Writes one cell of the text page straight into video memory; the character is also echoed to the
// host's standard output, since that is where a person reading the run sees the screen.
void putTextCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute);

void setCursor(uint8_t column, uint8_t row);
void getCursor(uint8_t& column, uint8_t& row);

// BIOS service 06h: scrolls the window up by lines (0 clears it), filling with the attribute.
void scrollWindowUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                    uint8_t right);

// DOS services 0Bh and 07h: a character is waiting; read one without echo (waiting for it).
// Extended keys and Alt combinations read as 0 followed by the scan code.
bool keyPressed();
uint8_t readKey();

// Gamepads steer the players by holding their keys. The program says where its players' key
// bindings live (player 1's seven KeyCodes, then player 2's), read whenever a pad changes.
void setPadBindings(const uint8_t* bindings);
// Outside a round's play every pad drives the menus (cursor keys, Enter, Esc); the weapon screen
// and a round's play (setRoundInPlay) let each pad press its own player's keys instead.
void setPadsSteerPlayers(bool steer);
// A player's worm was hit: the player's pad rumbles a moment, where it can.
void rumblePlayersPad(int player);

// ---------------------------------------------------------------------------------------------
// Mouse driver

// Function 0: true when a mouse driver is present (GRUBO_MOUSE=none removes it).
bool mouseReset();
// Function 3: position in driver units (x 0..639, y 0..199) and the buttons (bit 0 left, bit 1 right).
void mouseRead(int16_t& x, int16_t& y, uint16_t& buttons);

// ---------------------------------------------------------------------------------------------
// Environment

// The DOS environment: the host's, except that a BLASTER that is not set at all reads as the
// settings of the built-in sound card.
bool getEnvironment(const std::string& name, std::string& value);

// ---------------------------------------------------------------------------------------------
// Conventional memory: the heap the fixed blocks and the arena rows come from (GRUBO_CONV_KB)

void* heapAlloc(size_t bytes);  // nullptr when the heap cannot give it
size_t heapMaxAvail();          // the largest block that can be had now
void heapMark();
void heapRelease();             // frees everything allocated since the mark

// ---------------------------------------------------------------------------------------------
// Extended memory (XMS driver), GRUBO_XMS_KB

bool xmsPresent();
uint16_t xmsFreeKb();             // free extended memory in KB
uint16_t xmsAllocate(uint16_t kb);  // a handle, 0 on failure
bool xmsResize(uint16_t handle, uint16_t kb);
bool xmsFree(uint16_t handle);
uint8_t* xmsBlock(uint16_t handle);  // the memory behind a handle, for the move function
size_t xmsBlockSize(uint16_t handle);

// ---------------------------------------------------------------------------------------------
// Audio output: the sound card hands its samples to the back end, which plays them (or writes
// them to GRUBO_WAV). The card calls audioStart when its DMA output starts and audioStop when it
// ends. Each call of the pull function delivers the next samples of the card's output.

using AudioPull = void (*)(uint8_t* destination, size_t bytes);
void audioStart(uint32_t sampleRate, int bitsPerSample, int channels, AudioPull pull);
void audioStop();

// ---------------------------------------------------------------------------------------------
// Files with DOS semantics

// A name that does not exist as written is found case-insensitively in its directory.
std::string resolveFileName(const std::string& name);

// Where a bank (grubo.chr, GRUBO.SND) is read from: the start directory first, then next to the
// program (bin/../share/grubo installed, data/ in the build tree), then the installed share
// directory. When it is nowhere, says once on standard error which file is missing, where it was
// looked for and how to get it, and returns the name as it was (whose opening then fails as
// before). Code that runs without settleFilesDirectory (a unit test) reads the name as given.
std::string findBank(const std::string& name);

// The name with its ASCII letters in upper case, as DOS compares names.
std::string upperCase(std::string name);

// The characters a file name typed in the programs' dialogs may hold, after upper-casing: digits,
// capitals and the code-page 437 capitals 142, 143 and 153.
bool allowedInFileName(uint8_t c);

// A plain DOS name: every character, upper-cased, is one the dialogs accept (an empty name names
// nothing). Such a name can never hold a path separator, ".." or a leading dot, so its file is
// always one of the files directory's own. Names from a person, a file or the other side of an
// online session are used only when they are plain.
bool isPlainFileName(const std::string& name);

// What opening a file for reading found. A file that is there but cannot be read (its mode, an
// I/O error, no handle left, not a regular file) is reported once on standard error and is never
// replaced by this run.
enum class OpenResult { opened, missing, unreadable };

// The most characters a text line is read with; the rest of a longer line is skipped.
constexpr size_t maxTextLine = 255;

class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Opens an existing regular file for reading.
    OpenResult open(const std::string& name);
    // The same; false when there is no file to read.
    bool openRead(const std::string& name);
    // Creates a file, replacing an old one only when it is closed complete. A file that must not
    // be replaced, or a failure to create or write, stops the program.
    void create(const std::string& name);
    // Reads up to count bytes; returns how many were read. An I/O error stops the program.
    size_t read(void* destination, size_t count);
    // Reads one text line without its line break, at most maxTextLine characters of it; false at
    // the end of the file.
    bool readLine(std::string& line);
    void write(const void* source, size_t count);
    void writeLine(const std::string& line);
    void seek(uint32_t offset);
    uint32_t size();
    void close();
    bool isOpen() const { return handle_ >= 0; }

private:
    int handle_ = -1;
    bool writing_ = false;
    std::string name_;
    std::string finalName_;
    std::string lineBuffer_;
    size_t lineStart_ = 0;
    bool lineEof_ = false;
};

// Why the file must not be replaced (empty when it may be): it could not be read in this run, it
// is not a regular file, or its mode bits forbid writing.
std::string whyNotReplaced(const std::string& name);

// Writes a whole file, replacing an old one only once the new one is complete. False, with the
// reason, when it must not be replaced or cannot be written: the old file is then as it was and no
// temporary file is left.
bool saveFile(const std::string& name, const void* data, size_t bytes, std::string& why);

// Removes the temporary files that runs of this program, no longer running, left in the current
// directory.
void removeStaleTemporaryFiles();

// Find first / find next: the names in the current directory that match a DOS pattern such as
// "*.lev", in a stable order.
std::vector<std::string> findFiles(const std::string& pattern);

// ---------------------------------------------------------------------------------------------
// Pictures

// Writes the graphics page as shown now (through the DAC) to a PNG file. A picture that cannot be
// written is said on standard error and makes the exit code 101; with keepExisting a file already
// there is never replaced. False when nothing was written.
bool writeScreenshot(const std::string& fileName, bool keepExisting = false);

// Writes any 8-bit picture through a 6-bit palette of 256 entries to a PNG file, enlarged by
// scale. Used by the tools that review our pictures. False, with the reason when asked, when the
// file cannot be written (a name that is not a regular file is not written either).
bool writeIndexedPng(const std::string& fileName, const uint8_t* pixels, int width, int height,
                     const uint8_t* palette6bit, int scale = 1, std::string* why = nullptr,
                     bool keepExisting = false);

}  // namespace platform
