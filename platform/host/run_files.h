// The files a run of the game starts from, carried whole from one machine to another: a recording
// keeps them in its head so it replays anywhere, and an online host sends them to its guest.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The most a run starts from, as a recording's head or an online host may carry it: 64 files, none
// larger than an arena (the largest file the game reads), 8 MiB in all.
constexpr size_t maxRunFiles = 64;
constexpr size_t maxRunFileSize = 176400;
constexpr size_t maxRunFilesTotal = 8u << 20;

struct RunFile {
    std::string name;      // as listed in the files directory, no directory part
    std::string contents;  // the bytes
};

// The files of the current files directory that decide how a run goes: grubo.opt, the option
// sets and the name list (*.dat) and the arenas (*.lev), in the directory's listing order. The
// banks are not among them (see bankHashes).
std::vector<RunFile> collectRunFiles();

// True when a name received from elsewhere may be written: a plain file name, no directory part,
// nothing hidden.
bool isPlainRunFileName(const std::string& name);

// Writes the files into an existing directory. A name that is not plain is refused; false when a
// file was refused or could not be written whole.
bool writeRunFiles(const std::string& directory, const std::vector<RunFile>& files);

// 64-bit FNV-1a of the two banks the program reads (wherever findBank finds them), as 16
// hexadecimal digits ("" for a bank that cannot be read), so two machines can tell whether they
// draw and sound the same.
struct BankHashes {
    std::string graphics, sound;
    bool operator==(const BankHashes&) const = default;
};
BankHashes bankHashes();

std::string hashBytes(const std::string& bytes);

std::string base64Encode(const std::string& bytes);
// False when the text is not base64 (whitespace is not allowed either).
bool base64Decode(const std::string& text, std::string& bytes);

}  // namespace platform
