// Recordings (GRUBO_RECORD): an input script whose head says what the run started from, so that
// `grubo --replay FILE` plays it again exactly, in any directory and on any machine.
//
//   # recorded session: replay with grubo --replay <this file>
//   arg /1Zed                      the run's command line, one parameter a line
//   env GRUBO_DSP=2.01             a machine setting that shapes the run (env NAME: it was not set)
//   bank grubo.chr 1c0e...         the hash of each bank it was played with
//   file GRUBO.dat 155             a file it started from, its contents in base64 on the data
//   data AQAPAAAA...               lines after it
//   1 press 57                     then the events, as any input script
//   ...
//   4301 end                       the tick after the run ended
//
// GRUBO_SCRIPT reads the events of a recording and passes over its head.
//
// A recording is passed from one player to another, so --replay reads a stranger's file: it is
// read only when it is a regular file, within the limits below, and a replay does nothing the
// recorded run could not have done offline, but for the pictures its shot lines ask for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/run_files.h"

namespace platform {

struct RecordingHead {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    std::vector<std::pair<std::string, std::string>> banks;  // bank name, hash
    std::vector<RunFile> files;
};

// The limits of a recording, beyond those of its files (maxRunFiles, maxRunFileSize,
// maxRunFilesTotal): the longest line (as an input script's), the lines of its head (room for
// the files' data lines), its command line and settings, and the events it may hold.
constexpr size_t maxRecordingLine = 4096;
constexpr size_t maxHeadLines = 160000;
constexpr size_t maxHeadArguments = 64;
constexpr size_t maxHeadSettings = 64;
constexpr size_t maxHeadBanks = 8;
constexpr size_t maxRecordingEvents = 4000000;

// What a replay needs of a recording's events: the pictures its shot lines name (with their
// lines) and whether the recorded run's end is there.
struct RecordingEvents {
    std::vector<std::pair<size_t, std::string>> shots;  // line, name
    bool ended = false;
};

// The head as a recording starts: the lines before its events.
std::string formatRecordingHead(const RecordingHead& head);

// Reads the head of a recording; false with a reason when the file cannot be read, is not a
// regular file, goes past a limit or its head is damaged.
bool readRecordingHead(const std::string& fileName, RecordingHead& head, std::string& error);
// The same, reading on to the end: its events are counted and their shots and end line kept.
bool readRecording(const std::string& fileName, RecordingHead& head, RecordingEvents& events, std::string& error);

// True when a shot of a replay may name the picture: a plain file name ending in .png.
bool isReplayPictureName(const std::string& name);

// The head of this run: its command line, settings, banks and starting files, as they are now.
RecordingHead currentRecordingHead(const std::vector<std::string>& arguments);

// Which parameters of a command line the program takes as its own switches; a recording keeps
// only those, and a replay accepts no other.
using ArgumentCheck = bool (*)(const std::string& argument);

// `--replay FILE` (or --replay=FILE) is taken off the command line: the recording's files are
// written into a scratch directory that becomes the files directory (and goes at exit), its
// settings replace the host's, GRUBO_SCRIPT plays its events, and argc and argv become the
// recorded command line. A recording that is damaged, made with other banks than the ones the
// replay loads, or whose command line holds anything but the program's own switches is refused
// with a message (code 1). Without --replay nothing changes but that the scratch directories of
// replays no longer running are removed. Called after settleFilesDirectory and before
// startMachine.
void takeReplayOption(int& argc, char**& argv, ArgumentCheck isOwnSwitch);

// A shot line of the script playing now: the picture is written to NAME in the start directory.
// In a replay a file that was there before is never replaced (the line is refused with a word).
void writeScriptShot(const std::string& name);

}  // namespace platform
