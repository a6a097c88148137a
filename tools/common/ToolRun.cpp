/*
 * Runs one conversion from start to end. runConversion() refuses bad outputs, opens the input,
 * probes it when asked, creates a TempOutput, and hands an EncodeJob to the conversion's encoder.
 * It commits only after an encode that succeeded and wrote bytes; each failure is printed through
 * fail(), which returns 1. Announcer keeps the length line ahead of any progress. ffmpegEncoder()
 * wraps an argument builder into an Encoder, and the run is turned into an EncodeResult that
 * failureReason() phrases for the user.
 */
#include "ToolRun.h"

#include "ConsoleLines.h"
#include "FailureCause.h"
#include "LocalFiles.h"
#include "NativeNames.h"
#include "TempOutput.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace sonvera::tools {

int fail(const QString& toolName, const QString& reason, const QStringList& details) {
    // Only the last eight details are printed: with 20 details printing starts at index 12, and
    // with 3 it starts at 0.
    const qsizetype from = qMax<qsizetype>(0, details.size() - 8);
    for (qsizetype i = from; i < details.size(); ++i) {
        printErrorLine(details.at(i));
    }
    printErrorLine(toolName + QStringLiteral(": ") + reason);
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
        // Only the latest line is held, and each new one replaces it.
        m_held = line;
    }
}

void Announcer::finish() {
    // Does nothing when the length was already said. Otherwise it says the length with no known
    // value and prints the held line.
    length(std::nullopt, 0, std::nullopt);
}

namespace {
// The refusals made before any work; empty when the run may go on.
QString refusal(const Conversion& c) {
    const QByteArray out = nativeName(c.output);
    struct stat st;
    // lstat does not follow links, so a link whose target is missing still counts as existing. Its
    // errno is kept to detect a name that is too long.
    const bool outExists = ::lstat(out.constData(), &st) == 0;
    const int outError = outExists ? 0 : errno;
    struct stat target;
    // stat follows links, so a link to a folder is refused as a folder as well.
    if (outExists && ::stat(out.constData(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return QStringLiteral("%1 is a folder, not an output file").arg(c.output);
    }
    // Links and regular files pass, while any other kind is refused by name.
    if (outExists && !S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
        return QStringLiteral("%1 is %2, not a file to write")
            .arg(c.output, kindOfNonFile(st.st_mode));
    }
    if (isSameFile(c.input, c.output)) {
        return QStringLiteral("the output %1 is the input %2: choose another output name")
            .arg(c.output, c.input);
    }
    // Checked after the same-file test, so an output that is the input gets that message first.
    if (!c.replace && outExists) {
        return QStringLiteral("%1 exists already (use -y to replace it)").arg(c.output);
    }
    // Any other lstat error is left for create() to report.
    if (outError == ENAMETOOLONG) {
        return QStringLiteral("cannot write %1: %2").arg(c.output, systemError(ENAMETOOLONG));
    }
    return {};
}

// "<path>: Invalid data ..." without the path, which the reason names already.
QString withoutLeadingPath(const QString& text, const QString& name) {
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    const QString fileName = QFileInfo(name).fileName();
    // For example, "/music/a.flac: Invalid data found" with name "a.flac" gives "Invalid data
    // found". The text before ": " must end with the file name.
    if (colon > 0 && !fileName.isEmpty() && text.left(colon).endsWith(fileName)) {
        return text.mid(colon + 2);
    }
    return text;
}

QString failureReason(const Conversion& c, const EncodeResult& r) {
    using F = EncodeResult::Failure;
    const QString cause = withoutLeadingPath(r.cause, c.input);
    switch (r.failure) {
    case F::InputUnreadable:
        return cause.isEmpty() ? QStringLiteral("cannot read %1").arg(c.input)
                               : QStringLiteral("cannot read %1: %2").arg(c.input, cause);
    case F::NoSound:
        return QStringLiteral("%1 holds no sound").arg(c.input);
    case F::EmptyWindow:
        return c.window.isEmpty() ? QStringLiteral("%1 holds no sound").arg(c.input)
                                  : QStringLiteral("%1 holds no sound %2").arg(c.input, c.window);
    case F::CannotWrite:
        return QStringLiteral("cannot write %1: %2").arg(c.output, r.cause);
    case F::Settings:
        return r.cause;
    case F::None:
    case F::Other:
        break;
    }
    return cause.isEmpty() ? QStringLiteral("conversion of %1 failed").arg(c.input)
                           : QStringLiteral("conversion of %1 failed: %2").arg(c.input, cause);
}
} // namespace

int runConversion(const Conversion& c) {
    const QString refused = refusal(c);
    if (!refused.isEmpty()) {
        return fail(c.toolName, refused);
    }
    InputFile input;
    QString error;
    if (!input.open(c.input, &error)) {
        return fail(c.toolName, error);
    }
    EncodeJob job;
    job.inputUrl = input.url();
    // Maps each descriptor number to the name the user gave, so ffmpeg's messages can name the
    // file instead of a descriptor path.
    job.fileNames.insert(input.descriptor(), c.input);

    Announcer announcer;
    if (c.probeFirst) {
        job.probed = probeMedia(job.inputUrl, c.input);
        // A non-empty `bound` means ffprobe was ended early, and its text is the whole reason.
        if (!job.probed.bound.isEmpty()) {
            return fail(c.toolName, job.probed.bound);
        }
        if (!job.probed.ok) {
            return fail(c.toolName, QStringLiteral("cannot read %1").arg(c.input),
                        job.probed.errors);
        }
        if (job.probed.audioStreams == 0) {
            return fail(c.toolName, QStringLiteral("%1 holds no sound").arg(c.input));
        }
        // The length is said here, so the length that ffmpegEncoder reports later is ignored by
        // Announcer.
        announcer.length(job.probed.duration, job.probed.start, job.probed.bitRate);
    }

    TempOutput temp(c.output, c.toolName);
    if (!temp.create(&error)) {
        return fail(c.toolName, QStringLiteral("cannot write %1: %2").arg(c.output, error));
    }
    job.outputPath = temp.target();
    // target() is "/proc/self/fd/N", and the text after the last '/' is N: "/proc/self/fd/5" gives
    // 5.
    job.fileNames.insert(job.outputPath.mid(job.outputPath.lastIndexOf(u'/') + 1).toInt(),
                         c.output);
    EncodeResult result = c.encode(job, announcer);
    // A success that left an empty file is still a failure, with "nothing was written" as its
    // cause.
    if (result.ok && temp.size() == 0) {
        result.ok = false;
        result.failure = EncodeResult::Failure::Other;
        result.cause = QStringLiteral("nothing was written");
    }
    if (!result.ok) {
        temp.discard();
        return fail(c.toolName, failureReason(c, result), result.diagnostics);
    }
    // The length and any held progress line are printed before the output gets its name.
    announcer.finish();
    bool existed = false;
    if (!temp.commit(c.replace, &existed, &error)) {
        // `existed` is true when the commit failed with EEXIST, so that failure reads like the
        // early refusal.
        return fail(c.toolName,
                    existed
                        ? QStringLiteral("%1 exists already (use -y to replace it)").arg(c.output)
                        : QStringLiteral("cannot write %1: %2").arg(c.output, error));
    }
    return 0;
}

EncodeResult encodeResult(const FfmpegResult& run, bool ok, const QString& settings) {
    EncodeResult r;
    r.ok = ok;
    r.failure = ok ? EncodeResult::Failure::None : EncodeResult::Failure::Other;
    for (const Diagnostic& d : run.diagnostics) {
        r.diagnostics << d.line();
    }
    if (ok) {
        return r;
    }
    // The kind that failureCause() finds decides first. Only when it names neither a write nor an
    // encoder problem do the run's own facts choose between an unreadable input and no sound.
    const FailureCause cause = failureCause(run.diagnostics, settings);
    r.cause = cause.text;
    if (cause.kind == FailureCause::Kind::CannotWrite) {
        r.failure = EncodeResult::Failure::CannotWrite;
    } else if (cause.kind == FailureCause::Kind::Encoder) {
        r.failure = EncodeResult::Failure::Settings;
    } else if (run.started && !run.input.opened) {
        r.failure = EncodeResult::Failure::InputUnreadable;
        // ffmpeg's verdict on the input is its line "<input>: <reason>", its last word on it.
        for (auto d = run.diagnostics.crbegin(); d != run.diagnostics.crend(); ++d) {
            // Scans from the end, so the last line with no speaker that starts with '/' and holds
            // ": " is taken.
            if (d->speaker.isEmpty() && d->text.startsWith(u'/') &&
                d->text.contains(QStringLiteral(": "))) {
                r.cause = d->text;
                break;
            }
        }
    } else if (run.input.opened && run.input.audioStreams == 0) {
        r.failure = EncodeResult::Failure::NoSound;
    }
    // Used only when no cause was found: not started, then abnormal end, then the exit code. Exit
    // code 1 gives "ffmpeg ended with code 1".
    if (r.cause.isEmpty() && !run.started) {
        r.cause = QStringLiteral("ffmpeg could not be started");
    } else if (r.cause.isEmpty() && !run.normalExit) {
        r.cause = QStringLiteral("ffmpeg ended abnormally");
    } else if (r.cause.isEmpty()) {
        r.cause = QStringLiteral("ffmpeg ended with code %1").arg(run.exitCode);
    }
    return r;
}

Encoder ffmpegEncoder(std::function<QStringList(const EncodeJob& job)> arguments,
                      const QString& settings) {
    return [arguments, settings](const EncodeJob& job, Announcer& announcer) {
        FfmpegProcess ffmpeg;
        ffmpeg.fileNames = job.fileNames;
        // Captures the Announcer by reference. That is valid because ffmpeg is local and run()
        // finishes before this call returns.
        ffmpeg.onInputLength = [&announcer](const InputFacts& input) {
            announcer.length(input.duration, input.start, input.bitRate);
        };
        ffmpeg.onProgress = [&announcer](const ProgressSample& s) {
            announcer.progress(progressLine(s.bytes, s.seconds, s.kbitsPerSecond));
        };
        const FfmpegResult run = ffmpeg.run(arguments(job));
        // ffmpeg counts the sound it wrote at the end; without a count, its own remark.
        const bool noSound = run.soundWritten == FfmpegLog::Sound::None ||
                             (run.soundWritten == FfmpegLog::Sound::NotSaid && run.nothingEncoded);
        // A successful run without sound is passed as not ok, so encodeResult() fills in the cause
        // and diagnostics. Its kind is then overridden with EmptyWindow.
        EncodeResult result = encodeResult(run, run.succeeded() && !noSound, settings);
        if (run.succeeded() && noSound) {
            result.failure = EncodeResult::Failure::EmptyWindow;
        }
        return result;
    };
}

} // namespace sonvera::tools
