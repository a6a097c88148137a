#pragma once
// AMR-NB output, which coder encodes itself: ffmpeg decodes the input window to 16-bit mono
// at 8000 Hz on a pipe, and each 160-sample frame is encoded as it arrives into an
// "#!AMR\n" file.
#include "LegacyOptions.h"
#include "ToolRun.h"

#include <optional>

namespace sonvera::coder {

// The AMR-NB mode for a bit rate: the fastest mode not above it (7400 bit/s is mode 7.4);
// 7.4 kbit/s when no rate is asked for.
int amrModeFor(std::optional<long long> bitRate);
double amrModeKbits(int mode);

// Checks that the request fits AMR-NB (8000 Hz, one channel); says why not.
bool amrRequestFits(const Request& request, QString* error);

sonvera::tools::Encoder amrEncoder(const Request& request);

} // namespace sonvera::coder
