#pragma once
// The course every conversion of our tools takes: refuse to replace an existing output unless
// asked, announce the input's length, write the output under a temporary name while
// announcing progress, and put it in place only when the whole file was written. Any failure
// ends with a non-zero exit code, the encoder's reason as the last lines, and no output file.
// The input is probed beforehand only when the encoder's arguments depend on what it holds;
// otherwise the encoder reports its length while it reads it.
#include "FfmpegProcess.h"
#include "MediaProbe.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonvera::tools {

// Prints the input's length once, then the progress lines. Progress that comes before the
// length is known is held back (the latest line only) until the length is said, so the
// readers always see "Duration: " first.
class Announcer {
public:
    void length(std::optional<double> seconds, double start, std::optional<long long> bitRate);
    void progress(const QString& line);
    // The encode wrote its output: a length never said is announced as unknown, and a
    // progress line still held is printed.
    void finish();

private:
    bool m_lengthSaid = false;
    QString m_held;
};

struct EncodeResult {
    bool ok = false;
    bool inputUnreadable = false; // the encoder could not open the input
    bool noSound = false;         // the input opened but holds no sound stream
    QStringList diagnostics;      // the reasons of a failure, the last one last
};

// Writes the output into `tempPath`. `probed` is what the probe found in the input when the
// conversion asked for one (not ok otherwise).
using Encoder = std::function<EncodeResult(const MediaInfo& probed, const QString& tempPath,
                                           Announcer& announcer)>;

struct Conversion {
    QString toolName; // "coder", "flv"
    QString input;
    QString output;
    bool replace = false;    // an existing output may be replaced (on success only)
    bool probeFirst = false; // the encoder needs to know what the input holds before it starts
    Encoder encode;
};

// Runs the conversion; returns the process exit code.
int runConversion(const Conversion& conversion);

// An encoder that runs ffmpeg with the arguments that `arguments` builds for the temporary
// path, announcing the input's length and the progress as they come.
Encoder ffmpegEncoder(
    std::function<QStringList(const MediaInfo& probed, const QString& tempPath)> arguments);

// The outcome of an ffmpeg run whose output was written successfully when `ok`.
EncodeResult encodeResult(const FfmpegResult& run, bool ok);

// Prints a failure: our one-line summary, then the reasons, the last one last.
int fail(const QString& toolName, const QString& summary, const QStringList& reasons = {});

} // namespace sonvera::tools
