#pragma once
// How a request becomes today's ffmpeg options: the output's extension picks the container and,
// unless -acodec says otherwise, the codec; the remaining options keep their meaning.
#include "LegacyOptions.h"
#include "MediaProbe.h"
#include "ToolRun.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera::coder {

struct OutputFormat {
    QString extension;       // lower case, without the dot
    QString muxer;           // ffmpeg's -f, empty: ffmpeg picks one from the extension
    QString codec;           // ffmpeg's audio encoder, empty: the muxer's default
    bool ownEncoder = false; // written by coder itself (AMR-NB)
    bool holdsVideo = false; // the container takes a picture track too
    QStringList muxerOptions;
};

// The format for an output path, by its extension in any letter case.
OutputFormat outputFormatFor(const QString& outputPath);

// Whether the arguments depend on what the input holds, so that it must be probed first: an
// output that keeps the input's pictures needs to know whether it has any, and their rate.
bool needsProbe(const Request& request, const OutputFormat& format);

// The ffmpeg arguments that write `request`'s output, as described by `format`, for `job` (its
// input's URL, the output file and, when needsProbe(), what the probe found in the input).
QStringList ffmpegArguments(const Request& request, const OutputFormat& format,
                            const sonvera::tools::EncodeJob& job);

// The ffmpeg arguments that decode `request`'s input window, read at `inputUrl`, to raw 16-bit
// mono at `rate` on standard output (for the formats coder encodes itself).
QStringList pcmDecodeArguments(const Request& request, const QString& inputUrl, int rate);

} // namespace sonvera::coder
