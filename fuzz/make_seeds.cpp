// Writes the starting inputs of the fuzz targets: for each one, a few well-formed files of its kind,
// from which the fuzzer mutates.
//
//   make_seeds DIR [--bank grubo.chr]
//
// Each target's inputs go to DIR/<target>/. With --bank, the built graphics bank is one of the
// bank target's inputs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/arena.h"
#include "common/random.h"
#include "common/sprite_bank.h"
#include "editor/level_file.h"
#include "game/arena/arena_build.h"
#include "game/sound/sound_names.h"
#include "game/startup/options.h"
#include "platform/net/messages.h"

namespace {

// Set from the first argument before the first put, which builds each path from it.
std::string root;

// Makes the target's directory when needed and replaces an older file of the same name, so the
// program can be run again over the same DIR.
void put(const std::string& target, const std::string& name, const void* data, size_t size) {
    std::filesystem::create_directories(root + "/" + target);
    std::ofstream out(root + "/" + target + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}
// Text goes out without a terminating zero, and line ends stay as written because the file is
// opened as binary.
void put(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, text.data(), text.size());
}

// Low byte first, and bits above the sixteenth are dropped: 4242 (0x1092) gives 0x92, 0x10.
void le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low half first, so 4242 gives 0x92, 0x10, 0, 0.
void le32(std::vector<uint8_t>& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

// A generated arena, drawn with plain sprites of our own.
std::vector<uint8_t> generatedArena() {
    std::vector<uint8_t> grid(arenaWidth * arenaHeight);
    std::vector<uint8_t*> rows(arenaHeight);
    // The rows point into one block without gaps, so the finished grid can be written out directly
    // as a raw arena file.
    for (int y = 0; y < arenaHeight; ++y) rows[y] = grid.data() + y * arenaWidth;
    std::vector<uint8_t> b16(sprites16Bytes, 22), b7(sprites7Bytes, 14), b4(sprites4Bytes, 14);
    // Sprites 0 to 2 become discs of colour 6, which the hole shape digs with, on colour 0. At row
    // 8, column 2 the squared distance from (8, 8) is 36, inside the limit of 40; column 1 gives
    // 49 and stays 0.
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 256; ++i) b16[s * 256 + i] = uint8_t((i / 16 - 8) * (i / 16 - 8) + (i % 16 - 8) * (i % 16 - 8) < 40 ? 6 : 0);
    // The generator works on these globals, so the arena and banks must be in place before the
    // material sets are built and the arena is grown.
    arena.rows = rows.data();
    sprites16 = b16.data();
    sprites7 = b7.data();
    sprites4 = b4.data();
    buildMaterialUnions();
    options = defaultOptions;
    // A fixed seed makes the generator's draws repeat from run to run.
    randomSeed = 12345;
    generateArena();
    shadeArena();
    // The row table and banks are locals that end with this function, so the globals must not keep
    // pointing at them.
    arena.rows = nullptr;
    sprites16 = sprites7 = sprites4 = nullptr;
    return grid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [--bank grubo.chr]\n", argv[0]);
        return 2;
    }
    root = argv[1];
    std::string bankFile;
    // The option counts only as the second argument with a file after it; otherwise bankFile stays
    // empty and no built bank is added.
    if (argc >= 4 && std::string(argv[2]) == "--bank") bankFile = argv[3];

    // Option sets: the defaults, and one of every game type's goals with CPU players.
    put("fuzz_option_set", "defaults.dat", &defaultOptions, sizeof defaultOptions);
    OptionSet cpu = defaultOptions;
    cpu.cpuControlled[0] = cpu.cpuControlled[1] = 1;
    cpu.gameType = gameCaptureTheFlag;
    cpu.maxBonuses = 99;
    cpu.loadingTimes = 0;
    cpu.maxHealth[0] = 1;
    cpu.maxHealth[1] = 20000;
    cpu.playerName[0].set("Ann");
    put("fuzz_option_set", "cpu_flags.dat", &cpu, sizeof cpu);
    // Only the first 40 bytes, as an example of a file that ends early.
    put("fuzz_option_set", "short.dat", &defaultOptions, 40);

    // FUZZ is the set that the target's own start-up writes as FUZZ.dat, so this input leads to a
    // file that exists.
    put("fuzz_option_name", "name.opt", "FUZZ\r\n");
    put("fuzz_option_name", "default.opt", "GRUBO\n");
    put("fuzz_option_name", "long.opt", "ABCDEFGHIJKLMNOP\nsecond line\n");

    put("fuzz_names", "names.dat", "Ann\nBo\nCyrus the Long-Named\n\nafter the empty line\n");
    put("fuzz_names", "crlf.dat", "Ann\r\nBo\r\n");

    const std::vector<uint8_t> grid = generatedArena();
    put("fuzz_arena_file", "generated.lev", grid.data(), grid.size());
    // Three rows are 3 * 504 = 1512 bytes; the target keeps its starting arena in the rows below.
    put("fuzz_arena_file", "three_rows.lev", grid.data(), 3 * arenaWidth);
    put("fuzz_editor_level", "raw.lev", grid.data(), grid.size());

    // The compact form: signature, seed, counts, hole points, stones.
    std::vector<uint8_t> compact(editor::compactSignature, editor::compactSignature + 12);
    // Seed and counts bring the 12 signature bytes to the 20-byte header. The counts must match
    // the two loops below: 3 points of 4 bytes and 2 stones of 5 make a file of 42 bytes.
    le32(compact, 4242);
    le16(compact, 3);
    le16(compact, 2);
    for (int i = 0; i < 3; ++i) {
        le16(compact, uint32_t(100 + 40 * i));
        le16(compact, uint32_t(50 + 30 * i));
    }
    // Stones 0 and 1, both single sprites, at (200, 150) and (260, 150).
    for (int i = 0; i < 2; ++i) {
        le16(compact, uint32_t(200 + 60 * i));
        le16(compact, 150);
        compact.push_back(uint8_t(i));
    }
    put("fuzz_editor_level", "compact.lev", compact.data(), compact.size());

    // A graphics bank of plain patterns, and the built one when given.
    std::vector<uint8_t> bank(sprites4FileOffset + sprites4Bytes);
    // Each seventh byte is 0 and the rest run through 12 to 16: byte 7 gives 0, byte 8 gives 15.
    for (size_t i = 0; i < bank.size(); ++i) bank[i] = uint8_t(i % 7 ? 12 + i % 5 : 0);
    put("fuzz_graphics_bank", "patterns.chr", bank.data(), bank.size());
    put("fuzz_graphics_bank", "short.chr", bank.data(), 3000);
    if (!bankFile.empty()) {
        std::ifstream in(bankFile, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A bank that cannot be read leaves the vector empty and adds no input.
        if (!built.empty()) put("fuzz_graphics_bank", "built.chr", built.data(), built.size());
    }

    // A sound bank of every name with a few samples each, odd and even lengths.
    std::vector<uint8_t> sounds;
    le16(sounds, soundCount);
    // Sample data starts after the 2-byte count and one 16-byte entry per sound: 8 of name, 4 of
    // offset, 4 of length.
    uint32_t offset = 2 + 16 * soundCount;
    std::vector<uint8_t> samples;
    for (int n = 1; n <= soundCount; ++n) {
        // Shorter names are padded with zeros; a name must fit in 8 bytes.
        char name[8] = {};
        std::memcpy(name, soundNames[n], std::strlen(soundNames[n]));
        sounds.insert(sounds.end(), name, name + 8);
        // Sound 1 gets 4 samples, sound 2 gets 5, so even and odd lengths alternate.
        const uint32_t length = uint32_t(3 + n);
        le32(sounds, offset);
        le32(sounds, length);
        for (uint32_t i = 0; i < length; ++i) samples.push_back(uint8_t(i * 37 + n));
        // The next sound begins right where this one ends, which holds because the samples are
        // appended in the same order as the entries.
        offset += length;
    }
    sounds.insert(sounds.end(), samples.begin(), samples.end());
    put("fuzz_sound_bank", "all_names.snd", sounds.data(), sounds.size());

    put("fuzz_blaster", "default.txt", "A220 I5 D1 H5 T6");
    put("fuzz_blaster", "eight_bit.txt", "A220 I7 D1");
    put("fuzz_blaster", "lower.txt", "a240 i10 d3 h7 p330");

    put("fuzz_input_script", "every_verb.txt",
        "# a comment\n0 press 57\n1 release 57\n2 tap 28\n3 type Hello World\n4 mouse 320 100 1\n"
        "5 shot picture.png\n6 clock 12:34:56.78\n  7 tap 160\r\n");
    put("fuzz_recording_head", "recording.txt",
        "# recorded session\narg /1Zed\narg /R2\nenv GRUBO_CLOCK=10:11:12.13\nenv BLASTER\n"
        "bank grubo.chr 0123456789abcdef\nfile grubo.opt 7\ndata R1JVQk8NCg==\nfile cave.lev 4\ndata ExMTEw==\n"
        "0 clock 10:11:12.13\n1 press 57\n2 release 57\n3 end\n");

    // One packet of each kind an online session sends.
    using namespace platform::net;
    Message m;
    m.type = MessageType::hello;
    m.hello.build = "2a17f62917ca";
    m.hello.banks = {"0123456789abcdef", "fedcba9876543210"};
    m.hello.code = "otter";
    std::vector<Message> packets{m};
    // Starts from an empty message so that nothing of the hello packet is carried into the setup.
    m = Message{};
    m.type = MessageType::setup;
    m.setup.arguments = {"/R2"};
    m.setup.settings = {{"BLASTER", true, "A220 I5 D1"}, {"GRUBO_DSP", false, ""}};
    m.setup.files = {{"grubo.opt", "GRUBO\r\n"}, {"CAVE.lev", "\x13\x13\x13"}};
    packets.push_back(m);
    m = Message{};
    m.type = MessageType::input;
    m.input.firstTick = 5;
    // One list per tick counted from firstTick: tick 5 has no events, tick 6 a press and a
    // character, tick 7 a release.
    m.input.ticks = {{}, {{WireEvent::press, 57}, {WireEvent::character, 'a'}}, {{WireEvent::release, 57}}};
    m.input.hashes = {1};
    m.input.clocks = {{12, 34, 56, 78}};
    packets.push_back(m);
    m.type = MessageType::bye;
    packets.push_back(m);
    for (size_t i = 0; i < packets.size(); ++i) {
        const std::vector<uint8_t> bytes = encodeMessage(packets[i]);
        put("fuzz_net_packet", "packet" + std::to_string(i), bytes.data(), bytes.size());
    }
    return 0;
}
