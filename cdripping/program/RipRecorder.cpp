/*
 * Collects a rip's record. begin reads the disc's text, pregaps and table of contents and hooks
 * the drive's read events; trackStarted, pcmRead and trackEnded sum each copy read and append one
 * track record; finish writes the log and the cue sheet. testRead, when used, comes before
 * trackStarted for the same row, so the test CRC and the events it counted reach that row's
 * record. The drive is held from begin until finish or destruction, and release clears its event
 * callback so the drive keeps nothing that points at this recorder.
 */
#include "RipRecorder.h"

#include "CueSheet.h"
#include "Mp3Encoder.h"
#include "NewFile.h"
#include "ProgramOptions.h"
#include "RipNaming.h"
#include "TagBlocks.h"
#include "TagFiles.h"
#include "TrackTags.h"
#include "WmaEncoder.h"

#include <QDateTime>
#include <QFileInfo>

namespace sonvera::discora {

QStringList namePatternTexts() {
    return {QStringLiteral("Track N"), QStringLiteral("NN - Title"),
            QStringLiteral("Artist - NN - Title")};
}

RipRecorder::~RipRecorder() {
    release();
}

void RipRecorder::release() {
    if (m_drive) {
        m_drive->setReadEvents({});
        m_drive = nullptr;
    }
}

void RipRecorder::begin(cd::CdDrive& drive, const QString& driveLetter) {
    // Unhooks any drive from an earlier begin before taking the new one.
    release();
    m_drive = &drive;
    m_text = cd::readDiscText(drive.discHandle());
    m_pregaps = cd::pregapSectors(drive.discHandle());
    m_toc = drive.DiscTracks();
    m_firstAudio = m_lastAudio = 0;
    // Rows run from 1 to trackCount; the first and last audio rows tell TrackChecksums which
    // tracks are the disc's ends, e.g. a data track at row 1 and audio at 2 to 10 give 2 and 10.
    for (int i = 1; i <= trackCount(); ++i) {
        if (m_toc.Entry(i).IsAudio()) {
            m_firstAudio = m_firstAudio ? m_firstAudio : i;
            m_lastAudio = i;
        }
    }
    // Drive "D" is index 0 and "E" is 1; an empty letter gives -1.
    const int index = driveLetter.isEmpty() ? -1 : driveLetter.at(0).unicode() - u'D';
    m_record = {};
    m_record.program = QStringLiteral("Discora");
    m_record.version = suiteVersion();
    m_record.started = QDateTime::currentDateTimeUtc();
    m_record.image = QFileInfo(drive.DrivePath(index)).isFile();
    m_record.drive = m_record.image ? QFileInfo(drive.DrivePath(index)).fileName()
                                    : driveLetter + QStringLiteral(": ") + drive.DriveName(index);
    // A cue sheet's or table of contents' sectors come straight from the image's files, with
    // nothing to verify; drives and other images go through the verifying reader.
    const QString suffix = QFileInfo(drive.DrivePath(index)).suffix().toLower();
    m_record.readMode = m_record.image && (suffix == u"cue" || suffix == u"toc")
                            ? QStringLiteral("Image: sectors read straight from its files")
                            : QStringLiteral("Secure: every sector verified, jitter corrected");
    m_record.testAndCopy = testAndCopy;
    m_record.encoder = encoderName;
    m_record.text = m_text;
    m_record.ids = cd::discIds(m_toc);
    m_mismatched.clear();
    m_problems.clear();
    m_records.clear();
    // Every event the drive reports is counted into m_events, which testRead, trackStarted and
    // trackEnded reset at their own points.
    drive.setReadEvents([this](int event) { m_events.count(event); });
}

QString RipRecorder::fileStem(int row) const {
    const QString stem = cd::trackFileStem(naming, m_text, m_toc.Entry(row).TrackNumber());
    return stem.isEmpty() ? QStringLiteral("Track ") + QString::number(row) : stem;
}

cd::TrackTags RipRecorder::tags(int row) const {
    return cd::trackTags(m_text, m_toc.Entry(row).TrackNumber(), trackCount());
}

void RipRecorder::prepareEncoder(cd::AudioEncoder* encoder, int row) const {
    if (auto* mp3 = dynamic_cast<cd::Mp3Encoder*>(encoder)) {
        mp3->setLeadingTag(cd::id3v2Tag(tags(row)));
    } else if (auto* wma = dynamic_cast<cd::WmaEncoder*>(encoder)) {
        wma->setMetadata(cd::libavMetadata(tags(row)));
    }
}

void RipRecorder::testRead(int row, const QString& source, const std::function<bool()>& cancelled,
                           const std::function<void()>& idle) {
    // Cleared first, so a test that cannot open or does not finish leaves the row untested and the
    // copy is not compared.
    m_events = {};
    m_testedRow = 0;
    if (!m_drive || m_drive->OpenTrack(source) != 0) {
        return;
    }
    cd::TrackChecksums sums(row == m_firstAudio, row == m_lastAudio);
    QByteArray buffer(cd::kEncoderBlockBytes, Qt::Uninitialized);
    bool whole = false;
    for (;;) {
        const int n = m_drive->readPcm(buffer.data(), static_cast<int>(buffer.size()));
        // A return of 0 means the track was read to its end; a negative one is a failure. Only a
        // whole read keeps a CRC, so a cancelled test keeps none.
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        sums.add(buffer.constData(), n);
        if (cancelled && cancelled()) {
            break;
        }
        if (idle) {
            idle();
        }
    }
    m_drive->CloseTrack();
    if (whole) {
        m_testedRow = row;
        m_testCrc = sums.finish().crc32;
    }
}

void RipRecorder::trackStarted(int row) {
    // A tested row keeps the events its test read counted; any other row starts from zero.
    if (m_testedRow != row) {
        m_events = {};
    }
    m_sums.emplace(row == m_firstAudio, row == m_lastAudio);
}

void RipRecorder::pcmRead(const char* data, int bytes) {
    // PCM arriving with no track started, or after trackEnded, is not summed.
    if (m_sums && bytes > 0) {
        m_sums->add(data, bytes);
    }
}

bool RipRecorder::tagFile(const QString& path, int row, QString* error) const {
    const QString extension = QFileInfo(path).suffix().toLower();
    // Only WAV and APE get their tags here; other extensions return true because MP3 and WMA got
    // theirs through prepareEncoder.
    if (extension == QLatin1String("wav")) {
        return cd::appendWavInfo(path, tags(row), error);
    }
    if (extension == QLatin1String("ape")) {
        return cd::appendApeTag(path, tags(row), error);
    }
    return true;
}

void RipRecorder::trackEnded(int row, cd::TrackOutcome outcome, const QString& reason,
                             const QString& fileName) {
    const cd::TrackInfo entry = m_toc.Entry(row);
    cd::TrackRecord t;
    t.number = entry.TrackNumber();
    t.startSector = entry.StartSector();
    // The row after the last track is the extra entry that trackCount leaves out, so the last
    // track also gets a length.
    t.frames = m_toc.Entry(row + 1).StartSector() - entry.StartSector();
    t.fileName = QFileInfo(fileName).fileName();
    // Sums are finished even for a failed track, but only an Ok track is marked as having them.
    t.hasSums = outcome == cd::TrackOutcome::Ok && m_sums.has_value();
    if (m_sums) {
        t.sums = m_sums->finish();
    }
    t.tested = m_testedRow == row;
    t.testCrc32 = m_testCrc;
    t.events = m_events;
    t.outcome = outcome;
    t.reason = reason;
    // A tested Ok track whose two CRC32s differ becomes CopyMismatch and its row is kept for
    // mismatchedRows.
    if (outcome == cd::TrackOutcome::Ok && t.tested && t.testCrc32 != t.sums.crc32) {
        t.outcome = cd::TrackOutcome::CopyMismatch;
        m_mismatched.append(row);
    }
    m_record.tracks.append(t);
    // Reset so the next track starts clean, and stray PCM is ignored until the next trackStarted.
    m_sums.reset();
    m_events = {};
    m_testedRow = 0;
}

void RipRecorder::finish(const QString& folder) {
    release();
    // With no track recorded, neither the log nor the cue sheet is written.
    if (m_record.tracks.isEmpty()) {
        return;
    }
    const QString stem = QFileInfo(cd::ripLogFileName(m_text)).completeBaseName();
    auto write = [this, &folder, &stem](const QString& extension, const QByteArray& bytes) {
        // The tracks' collision rule applies: a taken "Album.log" gives "Album_1.log". A failed
        // write is kept in problems instead of stopping the other file.
        const QString path = outputFileName(folder, stem, extension);
        QString error;
        if (cd::writeNewFile(path, bytes, &error)) {
            m_records << path;
        } else {
            m_problems << error;
        }
    };
    QList<cd::CueTrack> cue;
    for (const cd::TrackRecord& t : m_record.tracks) {
        // Only tracks with a file that was kept go into the cue sheet; a CopyMismatch track still
        // does.
        if (!t.fileName.isEmpty() && t.outcome != cd::TrackOutcome::Failed &&
            t.outcome != cd::TrackOutcome::Cancelled) {
            // Pregaps are indexed from the disc's first track number: with first track 1, track 5
            // reads index 4, and a missing entry gives -1.
            const int index = t.number - m_toc.Entry(1).TrackNumber();
            cue.append({t.number, t.fileName, t.startSector, m_pregaps.value(index, -1)});
        }
    }
    write(QStringLiteral("log"), cd::ripLogText(m_record));
    if (!cue.isEmpty()) {
        write(QStringLiteral("cue"), cd::cueSheetText(m_text, cue));
    }
}

} // namespace sonvera::discora
