#pragma once
// Runs the system ffmpeg once, without standard input and without a shell. Its standard output
// carries either its machine-readable progress blocks (-progress pipe:1), turned into
// progress samples, or raw decoded data handed to the caller as it arrives. Its standard error
// tells what the input holds (read as it comes) and the diagnostics for the failure report.
#include "FfmpegLog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonvera::tools {

struct ProgressSample {
    long long bytes = 0; // output size so far
    double seconds = 0;  // output position
    std::optional<double> kbitsPerSecond;
    bool end = false; // the last block of the run
};

struct FfmpegResult {
    bool started = false;
    bool normalExit = false;
    int exitCode = -1;
    QList<Diagnostic> diagnostics; // its warnings and errors, line by line
    bool nothingEncoded = false;   // it said it ended without writing a single packet
    FfmpegLog::Sound soundWritten = FfmpegLog::Sound::NotSaid;
    InputFacts input; // what it said of the input it read
    bool succeeded() const { return started && normalExit && exitCode == 0; }
};

class FfmpegProcess {
public:
    // Progress blocks on standard output: call with the encoding arguments, the caller's
    // arguments must not name pipe:1 as an output.
    std::function<void(const ProgressSample&)> onProgress;
    // Raw data on standard output (the arguments name pipe:1 as the output). Returning
    // false stops the run.
    std::function<bool(const QByteArray&)> onData;
    // Called once the input's length is known, before any progress of the encode.
    std::function<void(const InputFacts&)> onInputLength;
    // Called every `tickMs` while the run goes on.
    std::function<void()> onTick;
    int tickMs = 250;
    // Names to show in its messages for the descriptors it reaches files through.
    QMap<int, QString> fileNames;

    // The path of ffmpeg on the PATH, empty when there is none.
    static QString program();

    // `arguments` go after the common ones (-nostdin -hide_banner -loglevel level+verbose).
    // ffmpeg dies with this process, even when it is killed.
    FfmpegResult run(const QStringList& arguments);

private:
    void readProgress(const QByteArray& data);
    QByteArray m_pending;
    ProgressSample m_sample;
};

} // namespace sonvera::tools
