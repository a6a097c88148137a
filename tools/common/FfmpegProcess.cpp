/*
 * Runs ffmpeg under a local event loop and collects what it says into an FfmpegResult. Standard
 * output goes to the caller's onData when one is set. Otherwise it goes through readProgress,
 * which parses the -progress key=value lines into the member m_sample and hands that to onProgress
 * at each progress= line. Standard error is fed to an FfmpegLog as it arrives. After the loop the
 * pipes are drained and the log's findings are copied into the result.
 */
#include "FfmpegProcess.h"

#include "Teardown.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace sonvera::tools {

QString FfmpegProcess::program() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Partial lines wait in m_pending for their newline. m_sample keeps the last value of each key, so
// a block that omits a key repeats its previous value.
void FfmpegProcess::readProgress(const QByteArray& data) {
    m_pending += data;
    qsizetype newline;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(newline).trimmed();
        m_pending.remove(0, newline + 1);
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            continue;
        }
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1).trimmed();
        bool ok = false;
        if (key == "total_size") {
            const long long bytes = value.toLongLong(&ok);
            if (ok) {
                m_sample.bytes = bytes;
            }
        } else if (key == "out_time_us") {
            const long long us = value.toLongLong(&ok);
            // Worked: out_time_us=1020000 gives 1.02 s; a value that does not parse, or is zero or
            // below, gives 0.
            m_sample.seconds = ok && us > 0 ? us / 1e6 : 0;
        } else if (key == "bitrate") {
            // Worked: "133.6kbits/s" is cut at "kbits" and reads as 133.6. "N/A" does not parse
            // and leaves the rate unknown.
            const double rate = value.left(value.indexOf("kbits")).toDouble(&ok);
            m_sample.kbitsPerSecond = ok ? std::optional<double>(rate) : std::nullopt;
        } else if (key == "progress") {
            m_sample.end = value == "end";
            if (onProgress) {
                onProgress(m_sample);
            }
        }
    }
}

FfmpegResult FfmpegProcess::run(const QStringList& arguments) {
    FfmpegResult result;
    const QString ffmpeg = program();
    if (ffmpeg.isEmpty()) {
        result.diagnostics.append(
            {QStringLiteral("error"), {}, QStringLiteral("ffmpeg was not found on the PATH")});
        return result;
    }
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                     QStringLiteral("-loglevel"), QStringLiteral("level+verbose")};
    // Progress is written to standard output, so it is asked for only when that pipe does not
    // carry the caller's data. Blocks then come every quarter second.
    if (!onData) {
        args << QStringLiteral("-nostats") << QStringLiteral("-progress")
             << QStringLiteral("pipe:1") << QStringLiteral("-stats_period")
             << QStringLiteral("0.25");
    }
    args << arguments;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // The encoder goes with its parent: a tool that is killed leaves no encoder running.
    bindChildToTool(process);
    FfmpegLog log;
    log.setFileNames(fileNames);
    log.onLength = onInputLength;
    QEventLoop loop;
    bool stopped = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray data = process.readAllStandardOutput();
        if (onData) {
            // The process is killed only once. Data that arrives later is dropped, and the run
            // counts as not a normal exit.
            if (!stopped && !onData(data)) {
                stopped = true;
                process.kill();
            }
        } else {
            readProgress(data);
        }
    });
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { log.feed(process.readAllStandardError()); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so this is the one error that has to end
    // the loop itself.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            loop.quit();
        }
    });
    QTimer ticker;
    if (onTick) {
        QObject::connect(&ticker, &QTimer::timeout, [&] { onTick(); });
        ticker.start(tickMs);
    }

    process.start(ffmpeg, args);
    if (!process.waitForStarted(-1)) {
        result.diagnostics.append(
            {QStringLiteral("error"),
             {},
             QStringLiteral("ffmpeg could not be started: %1").arg(process.errorString())});
        return result;
    }
    result.started = true;
    setTeardownChild(static_cast<pid_t>(process.processId()));
    // A run that has already ended emitted finished while no loop was running, so exec would then
    // wait for ever.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    setTeardownChild(0);
    ticker.stop();
    // Whatever is still in the pipes belongs to the run.
    const QByteArray rest = process.readAllStandardOutput();
    if (!rest.isEmpty()) {
        if (onData) {
            if (!stopped) {
                onData(rest);
            }
        } else {
            readProgress(rest);
        }
    }
    log.feed(process.readAllStandardError());
    log.finish();

    // A run stopped by onData is not a normal exit, even if ffmpeg ended on its own.
    result.normalExit = process.exitStatus() == QProcess::NormalExit && !stopped;
    result.exitCode = process.exitCode();
    result.diagnostics = log.diagnostics();
    result.nothingEncoded = log.nothingEncoded();
    result.soundWritten = log.soundWritten();
    result.input = log.input();
    return result;
}

} // namespace sonvera::tools
