#pragma once
// The course every conversion of our tools takes: refuse, before any work, an input that is not
// a regular file, an output that is the input, and an existing output unless asked to replace
// it; announce the input's length, write the output into a file without a name while announcing
// progress, and give it its name only when the whole file was written with sound in it. Any
// failure ends with a non-zero exit code, the encoder's own lines, then one last line
// "<tool>: <reason>" that names the cause in the user's words, and no output file. The input is
// probed beforehand only when the encoder's arguments depend on what it holds; otherwise the
// encoder reports its length while it reads it.
#include "FfmpegProcess.h"
#include "MediaProbe.h"

#include <QMap>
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
    enum class Failure {
        None,
        InputUnreadable, // the encoder could not read the input
        NoSound,         // the input opened but holds no sound stream
        EmptyWindow,     // the time window holds no sound
        CannotWrite,     // the output could not be written: `cause` is the system's reason
        Settings,        // the encoder refused the settings: `cause` says which and why
        Other,
    };
    bool ok = false;
    Failure failure = Failure::Other;
    QString cause;           // why, in the user's words; empty when unknown
    QStringList diagnostics; // the encoder's own lines, printed before the reason
};

// What an encoder works on: `inputUrl` and `outputPath` are given to ffmpeg or opened as they
// are; `probed` is what the probe found in the input when the conversion asked for one (not ok
// otherwise).
struct EncodeJob {
    MediaInfo probed;
    QString inputUrl;
    QString outputPath;
    QMap<int, QString> fileNames; // names to show for the descriptors in the paths above
};

using Encoder = std::function<EncodeResult(const EncodeJob& job, Announcer& announcer)>;

struct Conversion {
    QString toolName; // "coder", "flv"
    QString input;
    QString output;
    bool replace = false;    // an existing output may be replaced (on success only)
    bool probeFirst = false; // the encoder needs to know what the input holds before it starts
    QString window;          // the time window in words ("from 100 s for 3 s"), empty: all
    Encoder encode;
};

// Runs the conversion; returns the process exit code.
int runConversion(const Conversion& conversion);

// An encoder that runs ffmpeg with the arguments that `arguments` builds for the job,
// announcing the input's length and the progress as they come. A run that wrote no sound
// fails.
Encoder ffmpegEncoder(std::function<QStringList(const EncodeJob& job)> arguments,
                      const QString& settings = {});

// The outcome of an ffmpeg run, with its output written successfully when `ok`.
EncodeResult encodeResult(const FfmpegResult& run, bool ok, const QString& settings = {});

// Prints a failure: the details (at most the last eight), then "<tool>: <reason>" last.
int fail(const QString& toolName, const QString& reason, const QStringList& details = {});

} // namespace sonvera::tools
