/*
 * runTool splits the command text and starts it with merged channels and empty input. It then
 * loops in 100 ms steps. Each step reads what has arrived, decodes it with one stateful UTF-8
 * decoder, keeps it and forwards it, then checks the stop flag and the bounds.
 */
#include "ToolCall.h"

#include "CommandLine.h"
#include "DOSOutputs.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace sonvera::morphix {

namespace {
// One wait per loop step: a raised stop flag is seen within this time.
constexpr int kPollMs = 100;
// Grace after terminate before the tool is killed.
constexpr int kEndMs = 3000;
} // namespace

QString ToolOutcome::lastErrorLine() const {
    return lastErrorLineOf(outputs);
}

ToolOutcome runTool(const QString& commandLine, const std::atomic_bool& stop,
                    const std::function<void(const QString&)>& onOutput,
                    const DOSOutputs::Bounds& bounds) {
    ToolOutcome outcome;
    const QStringList words = splitCommandLine(commandLine);
    // An empty command or an already raised stop returns with started false and exit code -1.
    if (words.isEmpty() || stop.load()) {
        return outcome;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(words.first());
    process.setArguments(words.mid(1));
    process.start(QIODevice::ReadOnly);
    // -1 waits for the start without a time limit.
    if (!process.waitForStarted(-1)) {
        return outcome;
    }
    outcome.started = true;

    QElapsedTimer clock;
    clock.start();
    qint64 printed = 0;
    const QString tool = QFileInfo(words.first()).fileName();
    // The decoder holds a split multi-byte character until its remaining bytes arrive.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const auto take = [&] {
        const QByteArray bytes = process.readAll();
        // Counts raw bytes, including bytes the decoder is still holding back.
        printed += bytes.size();
        if (bytes.isEmpty()) {
            return;
        }
        const QString text = decoder.decode(bytes);
        if (!text.isEmpty()) {
            outcome.outputs += text;
            if (onOutput) {
                onOutput(text);
            }
        }
    };

    while (process.state() != QProcess::NotRunning) {
        if (stop.load()) {
            process.terminate();
            if (!process.waitForFinished(kEndMs)) {
                process.kill();
                process.waitForFinished(1000);
            }
            take();
            // started stays true, succeeded false and exitCode -1.
            return outcome; // not succeeded: the run was stopped
        }
        process.waitForReadyRead(kPollMs);
        take();
        // The output bound is checked first and wins when both bounds are passed; a bound of 0 is
        // off. 1048576 bytes reads "more than 1024 KB".
        if (bounds.outputBytes > 0 && printed > bounds.outputBytes) {
            outcome.boundHit = QStringLiteral("%1 printed more than %2 KB")
                                   .arg(tool)
                                   .arg(bounds.outputBytes / 1024);
        } else if (bounds.timeMs > 0 && clock.elapsed() > bounds.timeMs) {
            outcome.boundHit =
                QStringLiteral("%1 gave no answer within %2 s").arg(tool).arg(bounds.timeMs / 1000);
        }
        if (!outcome.boundHit.isEmpty()) {
            process.kill();
            process.waitForFinished(1000);
            return outcome; // not succeeded: a bound ended it
        }
    }
    // Collects output that arrived between the last read and the process end.
    take();
    const QString rest = decoder.decode(QByteArray());
    outcome.outputs += rest;
    // A crash gives exit code -1 and no success, whatever exitCode reports.
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = normal ? process.exitCode() : -1;
    outcome.succeeded = normal && process.exitCode() == 0;
    return outcome;
}

} // namespace sonvera::morphix
