#include "ToolRun.h"

#include "ConsoleLines.h"
#include "TempOutput.h"

#include <QFileInfo>

namespace sonvera::tools {

int fail(const QString& toolName, const QString& summary, const QStringList& reasons) {
    printErrorLine(toolName + QStringLiteral(": ") + summary);
    // The encoder's last lines say why; earlier ones are mostly warnings.
    const qsizetype from = qMax<qsizetype>(0, reasons.size() - 8);
    for (qsizetype i = from; i < reasons.size(); ++i) {
        printErrorLine(reasons.at(i));
    }
    return 1;
}

int runConversion(const Conversion& c) {
    const QFileInfo out(c.output);
    if (out.isDir()) {
        return fail(c.toolName, QStringLiteral("%1 is a folder, not an output file").arg(c.output));
    }
    if (!c.replace && out.exists()) {
        return fail(c.toolName,
                    QStringLiteral("%1 exists already (use -y to replace it)").arg(c.output));
    }
    const MediaInfo input = probeMedia(c.input);
    if (!input.ok) {
        return fail(c.toolName, QStringLiteral("cannot read %1").arg(c.input), input.errors);
    }
    if (input.audioStreams == 0) {
        return fail(c.toolName, QStringLiteral("%1 holds no sound").arg(c.input));
    }
    printLine(durationLine(input.duration, input.start, input.bitRate));

    TempOutput temp(c.output);
    QString error;
    if (!temp.create(c.toolName, &error)) {
        return fail(c.toolName, QStringLiteral("cannot write %1").arg(c.output), {error});
    }
    QStringList diagnostics;
    if (!c.encode(input, temp.tempPath(), &diagnostics)) {
        temp.discard();
        return fail(c.toolName, QStringLiteral("conversion of %1 failed").arg(c.input),
                    diagnostics);
    }
    if (QFileInfo(temp.tempPath()).size() == 0) {
        temp.discard();
        return fail(c.toolName, QStringLiteral("conversion of %1 failed").arg(c.input),
                    {QStringLiteral("nothing was written")});
    }
    if (!temp.commit(c.replace, &error)) {
        return fail(c.toolName, QStringLiteral("cannot write %1").arg(c.output), {error});
    }
    return 0;
}

Encoder ffmpegEncoder(
    std::function<QStringList(const MediaInfo& input, const QString& tempPath)> arguments) {
    return [arguments](const MediaInfo& input, const QString& tempPath, QStringList* diagnostics) {
        FfmpegProcess ffmpeg;
        ffmpeg.onProgress = [](const ProgressSample& s) {
            printLine(progressLine(s.bytes, s.seconds, s.kbitsPerSecond));
        };
        const FfmpegResult result = ffmpeg.run(arguments(input, tempPath));
        *diagnostics = result.diagnostics;
        if (result.succeeded() && result.nothingEncoded) {
            diagnostics->append(
                QStringLiteral("nothing was encoded: the time window holds no sound"));
            return false;
        }
        if (!result.succeeded() && diagnostics->isEmpty()) {
            diagnostics->append(QStringLiteral("ffmpeg ended with code %1").arg(result.exitCode));
        }
        return result.succeeded();
    };
}

} // namespace sonvera::tools
