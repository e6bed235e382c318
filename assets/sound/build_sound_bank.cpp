// Builds the game's sound bank GRUBO.SND from our recipes, and on request a WAV preview of every
// sound for listening.
//
//   build_sound_bank BANK_FILE            writes the bank
//   build_sound_bank --previews DIR       writes DIR/<NAME>.wav for each sound
//
// Bank layout (little-endian): a 16-bit count N, N directory entries of 16 bytes (the name padded
// with 0 bytes to 8, the 32-bit offset of the samples from the start of the file, their 32-bit
// length), then the samples: signed 8-bit mono at 22050 Hz.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/sound/sounds.h"
#include "game/sound/sound_names.h"

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Written beside the target and renamed over it, so a failed build never leaves half a bank.
    const std::string temporary = name + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return false;
    return std::rename(temporary.c_str(), name.c_str()) == 0;
}

// Each recipe must stay within the level the mixer expects, and the sounds that are played looping
// must join their ends without a step.
bool check(const char* name, bool loops, const std::vector<int8_t>& s) {
    int peak = 0;
    for (int8_t v : s) peak = std::max(peak, v < 0 ? -int(v) : int(v));
    if (s.empty() || peak < 16 || peak > 32) {
        std::fprintf(stderr, "%s: peak %d is not between 12 and 25 %% of full scale\n", name, peak);
        return false;
    }
    if (loops && (std::abs(s.front()) > 2 || std::abs(s.back()) > 2 ||
                  std::abs(s[1]) > 4 || std::abs(s[s.size() - 2]) > 4)) {
        std::fprintf(stderr, "%s: the loop does not join cleanly\n", name);
        return false;
    }
    return true;
}

std::vector<uint8_t> buildBank(const std::vector<std::vector<int8_t>>& samples) {
    std::vector<uint8_t> out;
    put16(out, soundCount);
    uint32_t offset = 2 + 16 * soundCount;
    for (int n = 1; n <= soundCount; ++n) {
        char name[8] = {};
        std::memcpy(name, soundNames[n], std::strlen(soundNames[n]));
        out.insert(out.end(), name, name + 8);
        put32(out, offset);
        put32(out, uint32_t(samples[n].size()));
        offset += uint32_t(samples[n].size());
    }
    for (int n = 1; n <= soundCount; ++n)
        for (int8_t v : samples[n]) out.push_back(uint8_t(v));
    return out;
}

std::vector<uint8_t> buildWav(const std::vector<int8_t>& s) {
    // 8-bit WAV data is unsigned: our signed samples move up by 128.
    std::vector<uint8_t> out;
    const uint32_t rate = 22050;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + uint32_t(s.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);     // PCM
    put16(out, 1);     // mono
    put32(out, rate);
    put32(out, rate);  // bytes per second
    put16(out, 1);     // block align
    put16(out, 8);     // bits
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, uint32_t(s.size()));
    for (int8_t v : s) out.push_back(uint8_t(int(v) + 128));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool previews = argc == 3 && std::strcmp(argv[1], "--previews") == 0;
    if (!(argc == 2 || previews)) {
        std::fprintf(stderr, "usage: %s BANK_FILE | --previews DIR\n", argv[0]);
        return 2;
    }
    const sounds::Recipe* recipes = sounds::recipes();
    std::vector<std::vector<int8_t>> samples(soundCount + 1);
    bool ok = true;
    for (int n = 1; n <= soundCount; ++n) {
        samples[n] = recipes[n].make();
        ok = check(recipes[n].name, recipes[n].loops, samples[n]) && ok;
    }
    if (!ok) return 1;
    if (previews) {
        for (int n = 1; n <= soundCount; ++n) {
            const std::string file = std::string(argv[2]) + "/" + soundNames[n] + ".wav";
            if (!writeFile(file, buildWav(samples[n]))) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (!writeFile(argv[1], buildBank(samples))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
