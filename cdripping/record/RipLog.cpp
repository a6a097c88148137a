/*
 * Builds the rip log line by line from a RipRecord, tallying track outcomes for the closing
 * summary. It then adds a SHA-256 line over the UTF-8 body. logChecksumHolds recomputes that line
 * to check a log, so any byte change, even whitespace, fails the check.
 */
#include "RipLog.h"

#include "FileNames.h"
#include "NewFile.h"

#include <QCryptographicHash>

namespace sonvera::cd {
namespace {

const QByteArray kChecksumLabel = "Log checksum: ";

QString hex8(quint32 v) {
    // Track checksums are printed in uppercase hex, unlike the lowercase disc IDs.
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

QString line(const QString& label, const QString& value) {
    // Pads the label to 22 characters so the values line up in one column. A longer label is not
    // cut.
    return QStringLiteral("%1%2\n").arg(label.leftJustified(22), value);
}

QString outcomeText(const TrackRecord& t) {
    switch (t.outcome) {
    case TrackOutcome::Ok:
        return QStringLiteral("OK");
    case TrackOutcome::Failed:
        return t.reason.isEmpty() ? QStringLiteral("Failed")
                                  : QStringLiteral("Failed: ") + t.reason;
    case TrackOutcome::Cancelled:
        return QStringLiteral("Cancelled");
    case TrackOutcome::CopyMismatch:
        return QStringLiteral("Test and copy CRCs differ");
    }
    return {};
}

QByteArray checksumLine(const QByteArray& body) {
    return kChecksumLabel + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
           '\n';
}

} // namespace

QByteArray ripLogText(const RipRecord& r) {
    QString out;
    out += QStringLiteral("%1 %2 rip log\n\n").arg(r.program, r.version);
    out += line(QStringLiteral("Ripped on"),
                r.started.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    out += line(r.image ? QStringLiteral("Image") : QStringLiteral("Drive"), r.drive);
    out += line(QStringLiteral("Read mode"), r.readMode);
    out += line(QStringLiteral("Test and copy"),
                r.testAndCopy ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (!r.encoder.isEmpty()) {
        out += line(QStringLiteral("Output"), r.encoder);
    }
    if (!r.text.album.isEmpty()) {
        out += line(QStringLiteral("Album"), r.text.album);
    }
    if (!r.text.albumArtist.isEmpty()) {
        out += line(QStringLiteral("Album artist"), r.text.albumArtist);
    }
    if (r.ids.isValid()) {
        out += line(QStringLiteral("freedb disc ID"), r.ids.freedbText());
        out += line(QStringLiteral("AccurateRip disc ID"), r.ids.accurateRipName());
    }
    int ok = 0;
    int failed = 0;
    int cancelled = 0;
    int mismatched = 0;
    for (const TrackRecord& t : r.tracks) {
        out += QStringLiteral("\nTrack %1\n").arg(t.number, 2, 10, QLatin1Char('0'));
        const TrackText text = r.text.track(t.number);
        if (!text.title.isEmpty()) {
            out += line(QStringLiteral("  Title"), text.title);
        }
        if (!text.performer.isEmpty()) {
            out += line(QStringLiteral("  Performer"), text.performer);
        }
        out += line(QStringLiteral("  File"),
                    t.fileName.isEmpty() ? QStringLiteral("(none)") : t.fileName);
        // The end is the start plus the length. For example, start 0 and 4650 frames give
        // "00:00:00 - 01:02:00 (length 01:02:00)".
        out += line(QStringLiteral("  Range"),
                    QStringLiteral("%1 - %2 (length %3)")
                        .arg(msf(t.startSector), msf(t.startSector + t.frames), msf(t.frames)));
        // A track not read to the end has no sums, so its peak level and checksums are left out
        // rather than shown as zeros.
        if (t.hasSums) {
            out += line(QStringLiteral("  Peak level"),
                        QStringLiteral("%1 %").arg(t.sums.peakPercent(), 0, 'f', 1));
            if (t.tested) {
                out += line(QStringLiteral("  Test CRC32"), hex8(t.testCrc32));
            }
            out += line(t.tested ? QStringLiteral("  Copy CRC32") : QStringLiteral("  CRC32"),
                        hex8(t.sums.crc32));
            out += line(QStringLiteral("  AccurateRip v1"), hex8(t.sums.accurateRipV1));
            out += line(QStringLiteral("  AccurateRip v2"), hex8(t.sums.accurateRipV2));
        }
        out +=
            line(QStringLiteral("  Read events"), QStringLiteral("%1 retries, %2 skips, %3 errors")
                                                      .arg(t.events.retries)
                                                      .arg(t.events.skips)
                                                      .arg(t.events.errors));
        out += line(QStringLiteral("  Result"), outcomeText(t));
        // Each comparison adds 1 or 0, so each track counts toward exactly one of the four totals.
        ok += t.outcome == TrackOutcome::Ok;
        failed += t.outcome == TrackOutcome::Failed;
        cancelled += t.outcome == TrackOutcome::Cancelled;
        mismatched += t.outcome == TrackOutcome::CopyMismatch;
    }
    // Totals of zero are not written. For example, ten tracks with one failure read "9 of 10
    // tracks OK, 1 failed".
    out += QStringLiteral("\n%1 of %2 tracks OK").arg(ok).arg(r.tracks.size());
    if (failed) {
        out += QStringLiteral(", %1 failed").arg(failed);
    }
    if (mismatched) {
        out += QStringLiteral(", %1 with differing test and copy CRCs").arg(mismatched);
    }
    if (cancelled) {
        out += QStringLiteral(", %1 cancelled").arg(cancelled);
    }
    out += QStringLiteral("\n\n");
    const QByteArray body = out.toUtf8();
    // The checksum covers every byte of the body, including its final blank line.
    return body + checksumLine(body);
}

bool logChecksumHolds(const QByteArray& log) {
    if (!log.endsWith('\n')) {
        return false;
    }
    // Searches from the second-to-last byte, so the last line's own newline is skipped and the
    // newline ending the body is found. With no earlier newline, start is 0 and the body is empty.
    const qsizetype start = log.lastIndexOf('\n', log.size() - 2) + 1;
    const QByteArray body = log.left(start);
    // Comparing the whole line also checks the label and the lowercase hex form.
    return log.mid(start) == checksumLine(body);
}

QString ripLogFileName(const DiscText& text) {
    const QString album = safeFileName(text.album);
    // safeFileName returns an empty name for a title such as "..", which also falls back to the
    // program's name.
    return (album.isEmpty() ? QStringLiteral("Discora") : album) + QStringLiteral(".log");
}

} // namespace sonvera::cd
