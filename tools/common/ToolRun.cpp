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

void Announcer::length(std::optional<double> seconds, double start,
                       std::optional<long long> bitRate) {
    if (m_lengthSaid) {
        return;
    }
    m_lengthSaid = true;
    printLine(durationLine(seconds, start, bitRate));
    if (!m_held.isEmpty()) {
        printLine(m_held);
        m_held.clear();
    }
}

void Announcer::progress(const QString& line) {
    if (m_lengthSaid) {
        printLine(line);
    } else {
        m_held = line;
    }
}

void Announcer::finish() {
    length(std::nullopt, 0, std::nullopt);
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
    Announcer announcer;
    MediaInfo probed;
    if (c.probeFirst) {
        probed = probeMedia(c.input);
        if (!probed.ok) {
            return fail(c.toolName, QStringLiteral("cannot read %1").arg(c.input), probed.errors);
        }
        if (probed.audioStreams == 0) {
            return fail(c.toolName, QStringLiteral("%1 holds no sound").arg(c.input));
        }
        announcer.length(probed.duration, probed.start, probed.bitRate);
    }

    TempOutput temp(c.output);
    QString error;
    if (!temp.create(c.toolName, &error)) {
        return fail(c.toolName, QStringLiteral("cannot write %1").arg(c.output), {error});
    }
    EncodeResult result = c.encode(probed, temp.tempPath(), announcer);
    if (result.ok && QFileInfo(temp.tempPath()).size() == 0) {
        result.ok = false;
        result.diagnostics.append(QStringLiteral("nothing was written"));
    }
    if (!result.ok) {
        temp.discard();
        QString summary = QStringLiteral("conversion of %1 failed").arg(c.input);
        if (result.inputUnreadable) {
            summary = QStringLiteral("cannot read %1").arg(c.input);
        } else if (result.noSound) {
            summary = QStringLiteral("%1 holds no sound").arg(c.input);
        }
        return fail(c.toolName, summary, result.diagnostics);
    }
    announcer.finish();
    if (!temp.commit(c.replace, &error)) {
        return fail(c.toolName, QStringLiteral("cannot write %1").arg(c.output), {error});
    }
    return 0;
}

EncodeResult encodeResult(const FfmpegResult& run, bool ok) {
    EncodeResult r;
    r.ok = ok;
    r.diagnostics = run.diagnostics;
    if (!ok) {
        r.inputUnreadable = run.started && !run.input.opened;
        r.noSound = run.input.opened && run.input.audioStreams == 0;
    }
    return r;
}

Encoder ffmpegEncoder(
    std::function<QStringList(const MediaInfo& probed, const QString& tempPath)> arguments) {
    return [arguments](const MediaInfo& probed, const QString& tempPath, Announcer& announcer) {
        FfmpegProcess ffmpeg;
        ffmpeg.onInputLength = [&announcer](const InputFacts& input) {
            announcer.length(input.duration, input.start, input.bitRate);
        };
        ffmpeg.onProgress = [&announcer](const ProgressSample& s) {
            announcer.progress(progressLine(s.bytes, s.seconds, s.kbitsPerSecond));
        };
        const FfmpegResult run = ffmpeg.run(arguments(probed, tempPath));
        EncodeResult result = encodeResult(run, run.succeeded() && !run.nothingEncoded);
        if (run.succeeded() && run.nothingEncoded) {
            result.diagnostics.append(
                QStringLiteral("nothing was encoded: the time window holds no sound"));
        }
        if (!run.succeeded() && result.diagnostics.isEmpty()) {
            result.diagnostics.append(
                QStringLiteral("ffmpeg ended with code %1").arg(run.exitCode));
        }
        return result;
    };
}

} // namespace sonvera::tools
