#pragma once
// What a rip records about the disc and its tracks, fed by the rip job at a few points. At the
// start it reads the disc's CD-TEXT, pregaps and IDs; it names each track's file by the chosen
// pattern (the plain "Track N" when the pattern or the disc gives no name); it gives the MP3
// and WMA writers their track's tags before the file is opened, and puts the WAV and APE tags
// into the finished file while it still has its hidden name; it sums each track's PCM as it is
// read (CRC32, AccurateRip v1 and v2, peak) and counts the verifying reader's events; with
// test and copy it first reads the track once on its own and compares the two CRC32s. At the
// end it writes the rip log and, when a track was written, the cue sheet beside the tracks,
// each appearing only when complete and never in place of a file already there (a taken name
// gets the tracks' collision rule: "Album_1.log"). A disc without CD-TEXT gives no tags.
#include "AudioEncoder.h"
#include "CdDrive.h"
#include "DiscIds.h"
#include "DiscText.h"
#include "FileNames.h"
#include "RipLog.h"
#include "TrackChecksums.h"
#include "TrackTags.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonvera::discora {

class RipRecorder {
public:
    RipRecorder() = default;
    ~RipRecorder();
    RipRecorder(const RipRecorder&) = delete;
    RipRecorder& operator=(const RipRecorder&) = delete;

    cd::NamePattern naming = cd::NamePattern::TrackNumber;
    bool testAndCopy = false;
    QString encoderName; // the output format as the log names it, e.g. "MP3"

    // Reads what the current disc of `drive` (the one lettered `driveLetter`) tells.
    void begin(cd::CdDrive& drive, const QString& driveLetter);
    // The name of row `row`'s file without folder and extension.
    QString fileStem(int row) const;
    // Hands MP3 and WMA writers the track's tags for the file about to be opened.
    void prepareEncoder(cd::AudioEncoder* encoder, int row) const;
    // Test and copy: reads track `row` from `source` ("D:\Track03.cda") once on its own and
    // keeps its CRC32. `cancelled` is asked after each block and `idle` lets the window run.
    void testRead(int row, const QString& source, const std::function<bool()>& cancelled,
                  const std::function<void()>& idle);
    // The copy read of a track: its start, each block of PCM read, its end.
    void trackStarted(int row);
    void pcmRead(const char* data, int bytes);
    // Puts the track's tags into the finished WAV or APE file at `path` (its hidden name).
    bool tagFile(const QString& path, int row, QString* error) const;
    void trackEnded(int row, cd::TrackOutcome outcome, const QString& reason,
                    const QString& fileName);
    // Writes the log and the cue sheet into `folder` (ending with "/").
    void finish(const QString& folder);

    const cd::DiscText& discText() const { return m_text; }
    // Rows whose two reads differed, and what could not be written; read after finish().
    QList<int> mismatchedRows() const { return m_mismatched; }
    QStringList problems() const { return m_problems; }
    QStringList writtenRecords() const { return m_records; } // the log's and cue's paths

private:
    void release();
    cd::TrackTags tags(int row) const;
    int trackCount() const { return m_toc.EntryCount() - 1; }

    cd::CdDrive* m_drive = nullptr;
    cd::RipRecord m_record;
    cd::DiscText m_text;
    cd::TrackList m_toc;
    QList<int> m_pregaps;
    int m_firstAudio = 0;
    int m_lastAudio = 0;
    std::optional<cd::TrackChecksums> m_sums;
    cd::ReadEvents m_events;
    int m_testedRow = 0;
    quint32 m_testCrc = 0;
    QList<int> m_mismatched;
    QStringList m_problems;
    QStringList m_records;
};

// The "Name files as" choices, in the order the window lists them.
QStringList namePatternTexts();

} // namespace sonvera::discora
