/*
 * Gathers the files a run starts from, writes such a set into a directory, and gives the hashes
 * and base64 text that go with carrying them. Reading goes through findFiles, findBank and
 * DosFile, while writeRunFiles uses plain stdio on a path it builds itself, after
 * isPlainRunFileName has passed the name.
 */
#include "platform/host/run_files.h"

#include <cinttypes>
#include <cstdio>

#include "platform/host/files_directory.h"
#include "platform/pc/platform.h"

namespace platform {

namespace {

bool readWhole(const std::string& name, std::string& bytes) {
    DosFile f;
    if (!f.openRead(name)) return false;
    bytes.assign(f.size(), '\0');
    // An empty file is a success with no bytes; a short read is cut to what arrived by the resize
    // below.
    const size_t got = bytes.empty() ? 0 : f.read(bytes.data(), bytes.size());
    bytes.resize(got);
    return true;
}

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// '=' gives -1 like any other foreign character, so base64Decode must deal with padding before it
// asks here.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::vector<RunFile> collectRunFiles() {
    std::vector<RunFile> files;
    std::vector<std::string> names = findFiles("grubo.opt");
    for (const char* pattern : {"*.dat", "*.lev"})
        for (const std::string& n : findFiles(pattern)) names.push_back(n);
    for (const std::string& n : names) {
        RunFile f{n, {}};
        // A file that is listed but cannot be opened is left out without a message.
        if (readWhole(n, f.contents)) files.push_back(std::move(f));
    }
    return files;
}

bool isPlainRunFileName(const std::string& name) {
    // The leading dot rules out "." and ".." as well as hidden names.
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    // Unsigned, so bytes of 128 and above pass; as signed chars they would be negative and fail
    // the test against 32.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
    return true;
}

bool writeRunFiles(const std::string& directory, const std::vector<RunFile>& files) {
    // One bad file does not stop the loop: the rest are still written, and the result only tells
    // that something is missing.
    bool whole = true;
    for (const RunFile& f : files) {
        if (!isPlainRunFileName(f.name)) {
            fprintf(stderr, "refused the file name \"%s\"\n", f.name.c_str());
            whole = false;
            continue;
        }
        const std::string path = directory + "/" + f.name;
        FILE* out = fopen(path.c_str(), "wb");
        if (!out) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            whole = false;
            continue;
        }
        const bool written = fwrite(f.contents.data(), 1, f.contents.size(), out) == f.contents.size();
        if (fclose(out) != 0 || !written) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            whole = false;
        }
    }
    return whole;
}

std::string hashBytes(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits, padded with zeros on the left, and the terminator.
    char text[17];
    snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

BankHashes bankHashes() {
    BankHashes h;
    std::string bytes;
    if (readWhole(findBank("grubo.chr"), bytes)) h.graphics = hashBytes(bytes);
    if (readWhole(findBank("GRUBO.SND"), bytes)) h.sound = hashBytes(bytes);
    return h;
}

std::string base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        // Three bytes fill 24 bits from the top, read out as four 6-bit indices. "Hi" gives
        // 0x486900, so 18, 6 and 36, then '=' for the missing byte: "SGk=".
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (n > 1) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (n > 2) v |= uint8_t(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += n > 1 ? alphabet[v >> 6 & 63] : '=';
        out += n > 2 ? alphabet[v & 63] : '=';
    }
    return out;
}

bool base64Decode(const std::string& text, std::string& bytes) {
    // On failure the groups decoded so far stay in bytes, so the caller should use it only when
    // the result is true.
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // '=' only ends the last group, and only in its last one or two places.
            if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
                v[k] = 0;
                ++padding;
                continue;
            }
            v[k] = base64Value(c);
            if (v[k] < 0) return false;
        }
        const uint32_t w = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        bytes += char(w >> 16);
        // Each '=' takes one byte off the end: "SGk=" has padding 1 and yields two bytes.
        if (padding < 2) bytes += char(w >> 8 & 0xFF);
        if (padding < 1) bytes += char(w & 0xFF);
    }
    return true;
}

}  // namespace platform
