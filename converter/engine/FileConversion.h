#pragma once
// One queued file's conversion from start to end, as a worker of the conversion run does it
// in a thread of its own: prepares a decoded input (FLAC: tag listing, length and decode with
// SoX; FLV and APE: decode with our decoder) into the worker's own scratch WAV and checks that
// the copy holds the whole input, has the encoder write the output, judges the result by what
// the tools printed and what landed on disk, and deletes the scratch WAV. It touches nothing
// else, so several can run at once.
#include "CommandTable.h"

#include <QString>
#include <atomic>
#include <functional>

namespace sonvera::morphix {

struct FileWork {
    QString input; // the entry as queued
    OutputSettings settings;
    CutWindow cut;
    QString output;  // the name reserved for the output
    int slot = 0;    // which scratch WAV and tag listing file the worker uses
    QString failure; // set when the file fails before any tool runs
};

struct FileOutcome {
    bool converted = false;
    QString failure; // why no output was written
    QString damage;  // set when the input ended early
};

struct FileEvents {
    std::function<void()> encoderStarted;
    // The share of this file's encoding done, 0..1, as the encoder reports it.
    std::function<void(double)> encoded;
};

// Runs the file's tools to their end; a raised `stop` ends the running tool at once and
// starts no other.
FileOutcome convertFile(const FileWork& work, const std::atomic_bool& stop,
                        const FileEvents& events);

} // namespace sonvera::morphix
