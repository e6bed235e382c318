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
#pragma once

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

// The head as a recording starts: the lines before its events.
std::string formatRecordingHead(const RecordingHead& head);

// Reads the head of a recording; false with a reason when the file cannot be read or its head
// is damaged.
bool readRecordingHead(const std::string& fileName, RecordingHead& head, std::string& error);

// The head of this run: its command line, settings, banks and starting files, as they are now.
RecordingHead currentRecordingHead(const std::vector<std::string>& arguments);

// `--replay FILE` (or --replay=FILE) is taken off the command line: the recording's files are
// written into a scratch directory that becomes the files directory (and goes at exit), its
// settings replace the host's, GRUBO_SCRIPT plays its events, and argc and argv become the
// recorded command line. A recording made with other banks is refused with a message. Without
// --replay nothing changes. Called after settleFilesDirectory and before startMachine.
void takeReplayOption(int& argc, char**& argv);

}  // namespace platform
