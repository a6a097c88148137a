#pragma once
// The course every conversion of our tools takes: refuse to replace an existing output unless
// asked, read the input, announce its length, write the output under a temporary name while
// announcing progress, and put it in place only when the whole file was written. Any failure
// ends with a non-zero exit code, the encoder's reason as the last lines, and no output file.
#include "FfmpegProcess.h"
#include "MediaProbe.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace sonvera::tools {

// Writes the output into `tempPath`; returns false with the reason in `diagnostics`.
using Encoder =
    std::function<bool(const MediaInfo& input, const QString& tempPath, QStringList* diagnostics)>;

struct Conversion {
    QString toolName; // "coder", "flv"
    QString input;
    QString output;
    bool replace = false; // an existing output may be replaced (on success only)
    Encoder encode;
};

// Runs the conversion; returns the process exit code.
int runConversion(const Conversion& conversion);

// An encoder that runs ffmpeg with the arguments that `arguments` builds for the temporary
// path, printing its progress lines as they come.
Encoder ffmpegEncoder(
    std::function<QStringList(const MediaInfo& input, const QString& tempPath)> arguments);

// Prints a failure: our one-line summary, then the reasons, the last one last.
int fail(const QString& toolName, const QString& summary, const QStringList& reasons = {});

} // namespace sonvera::tools
