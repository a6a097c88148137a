#pragma once
// The log of a rip, in plain UTF-8 text, written beside the tracks as "<album>.log" (the
// album's CD-TEXT title made fit for a file name) or "Discora.log" without one. It says which
// program and version made it and when, the drive or image, the read mode, the disc's texts
// and its freedb and AccurateRip IDs, and for each track of the rip, cancelled and failed ones
// too: its file, range on the disc (MM:SS:FF), peak level, CRC32 (and the test read's CRC32
// when test and copy ran), AccurateRip v1 and v2 checksums, the read events and the result.
//
// Its last line is "Log checksum: " and the SHA-256 (lowercase hex) of every byte before that
// line, so a changed log shows:  head -n -1 Album.log | sha256sum  prints the same value.
#include "DiscIds.h"
#include "DiscText.h"
#include "ReadEvents.h"
#include "TrackChecksums.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace sonvera::cd {

enum class TrackOutcome { Ok, Failed, Cancelled, CopyMismatch };

struct TrackRecord {
    int number = 0;       // on the disc
    int startSector = 0;  // INDEX 01 on the disc
    int frames = 0;       // the track's length
    QString fileName;     // the file written, without folder; empty when none
    bool hasSums = false; // false when the track was not read to the end
    TrackSums sums;
    bool tested = false;   // test and copy: the track was read twice
    quint32 testCrc32 = 0; // the first (test) read's CRC32
    ReadEvents events;
    TrackOutcome outcome = TrackOutcome::Ok;
    QString reason; // why a track failed, in the user's words
};

struct RipRecord {
    QString program;   // "Discora"
    QString version;   // "1.0.0"
    QDateTime started; // written in UTC
    QString drive;     // "D: <vendor model>" or the image's file name
    bool image = false;
    QString readMode; // how the drive was read
    bool testAndCopy = false;
    QString encoder; // the output format, e.g. "MP3 192 kbit/s"
    DiscText text;
    DiscIds ids;
    QList<TrackRecord> tracks;
};

// The whole log, checksum line included.
QByteArray ripLogText(const RipRecord& record);

// True when the log ends with a checksum line that matches the bytes before it.
bool logChecksumHolds(const QByteArray& log);

// "<album>.log", or "Discora.log" when the disc has no album title.
QString ripLogFileName(const DiscText& text);

} // namespace sonvera::cd
