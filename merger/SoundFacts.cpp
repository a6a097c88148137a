/*
 * Learns a file's rate, channel count and length in frames by running soxi and, for files that
 * decodedByFfmpeg selects, ffprobe and ffmpeg. Each tool runs through runBounded, which waits in
 * 50 ms steps while handling events and kills the tool after two minutes. Tool text is read by
 * field, which finds "name : value" or "name=value" lines. A failure's cause is the tool's last
 * error line, or a fixed message when the tool printed none. A path that exists but is neither a
 * file nor a folder is marked readable without any tool run, its length left unknown.
 */
#include "SoundFacts.h"

#include "InstallPaths.h"
#include "MergeCommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace fusilo {

namespace {
// The limit for one tool run, counted from the moment the tool has started.
constexpr int kToolLimitMs = 120000;

struct Ran {
    bool ok = false;
    QString out;
    QString err;
};

Ran runBounded(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Ran ran;
    // A tool that does not start within 10 seconds leaves ok false and gets a fixed cause, with no
    // output read.
    if (!p.waitForStarted(10000)) {
        ran.err = program + QStringLiteral(" could not be started");
        return ran;
    }
    // The window stays responsive while a long file is read.
    const QDeadlineTimer deadline(kToolLimitMs);
    while (!p.waitForFinished(50)) {
        // waitForFinished also returns false once the process has already ended (its end may be
        // handled during processEvents), so the state check ends the loop instead of waiting for
        // the deadline.
        if (p.state() == QProcess::NotRunning) {
            break;
        }
        QCoreApplication::processEvents();
        if (deadline.hasExpired()) {
            p.kill();
            p.waitForFinished(3000);
            ran.err = program + QStringLiteral(" did not answer in time");
            return ran;
        }
    }
    ran.out = QString::fromUtf8(p.readAllStandardOutput());
    ran.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Both a normal exit and status 0 are needed; otherwise the output is still kept for the
    // caller to explain the failure.
    ran.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return ran;
}

QString lastLine(const QString& text) {
    // Empty lines are dropped, so a trailing newline does not make the last line empty.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// "name : value" (soxi) or "name=value" (ffprobe) on a line of its own.
QString field(const QString& text, const QString& name) {
    // With the multiline option, ^ and $ match at each line; a missing field captures an empty
    // string, which toInt turns into 0.
    const QRegularExpression re(QStringLiteral("^%1\\s*[:=]\\s*(.*)$").arg(name),
                                QRegularExpression::MultilineOption);
    return re.match(text).captured(1).trimmed();
}
} // namespace

qint64 SoundFacts::framesAt(int otherRate) const {
    // Answers -1, the same marker frames uses, when the rate or the length is unknown.
    if (rate <= 0 || frames < 0) {
        return -1;
    }
    // Example: 441000 frames at 44100 Hz asked at 48000 gives 441000 * 48000 / 44100 = 480000.
    return std::llround(double(frames) * otherRate / rate);
}

SoundFacts measureMp3(const QString& path) {
    SoundFacts facts;
    const Ran probe =
        runBounded(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"),
                    QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                    QStringLiteral("-show_entries"), QStringLiteral("stream=sample_rate,channels"),
                    QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    facts.rate = field(probe.out, QStringLiteral("sample_rate")).toInt();
    facts.channels = field(probe.out, QStringLiteral("channels")).toInt();
    // A failed probe and a stream lacking a positive rate or channel count are reported alike.
    if (!probe.ok || facts.rate <= 0 || facts.channels <= 0) {
        facts.cause =
            QStringLiteral("ffprobe: ") +
            (probe.err.isEmpty() ? QStringLiteral("no sound found") : lastLine(probe.err));
        return facts;
    }
    // Decoding to nothing reports, at its end, the time decoded in microseconds.
    const Ran decode =
        runBounded(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                    QStringLiteral("-nostats"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                    QStringLiteral("0:a:0"), QStringLiteral("-f"), QStringLiteral("null"),
                    QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-")});
    static const QRegularExpression timeRe(QStringLiteral("out_time_us=(\\d+)"));
    qint64 micros = -1;
    // The progress output repeats out_time_us as decoding goes on; the last match is the whole
    // time decoded.
    for (auto it = timeRe.globalMatch(decode.out); it.hasNext();) {
        micros = it.next().captured(1).toLongLong();
    }
    if (!decode.ok || micros < 0) {
        facts.cause = QStringLiteral("ffmpeg: ") +
                      (decode.err.isEmpty() ? QStringLiteral("the sound could not be decoded")
                                            : lastLine(decode.err));
        return facts;
    }
    // Example: 2500000 microseconds at 44100 Hz gives 2.5 * 44100 = 110250 frames.
    facts.frames = std::llround(double(micros) * facts.rate / 1e6);
    facts.readable = true;
    return facts;
}

SoundFacts readSoundFacts(const QString& path) {
    SoundFacts facts;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        facts.readable = true; // a pipe or a device: read only when its turn comes
        return facts;
    }
    const Ran soxi =
        runBounded(sonvera::dataTool(QStringLiteral("soxi")), {QStringLiteral("-V1"), path});
    if (!soxi.ok) {
        QString cause = lastLine(soxi.err);
        if (cause.isEmpty()) {
            cause = QStringLiteral("the file could not be read");
        }
        facts.cause =
            cause.startsWith(QStringLiteral("soxi")) ? cause : QStringLiteral("soxi: ") + cause;
        return facts;
    }
    facts.rate = field(soxi.out, QStringLiteral("Sample Rate")).toInt();
    facts.channels = field(soxi.out, QStringLiteral("Channels")).toInt();
    // The count between "=" and "samples" on the Duration line is taken as the length in frames;
    // without it the length stays -1.
    static const QRegularExpression samplesRe(QStringLiteral("=\\s*(\\d+)\\s+samples"));
    const auto m = samplesRe.match(field(soxi.out, QStringLiteral("Duration")));
    facts.frames = m.hasMatch() ? m.captured(1).toLongLong() : -1;
    facts.readable = facts.rate > 0 && facts.channels > 0;
    if (!facts.readable) {
        facts.cause = QStringLiteral("soxi: the file holds no sound it can read");
        return facts;
    }
    // For these files every fact, including a failure cause, comes from the ffprobe and ffmpeg
    // run, replacing what soxi gave.
    if (decodedByFfmpeg(path)) {
        return measureMp3(path);
    }
    return facts;
}

} // namespace fusilo
