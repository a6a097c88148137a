#pragma once
// The layout of a disc image described by a cue sheet (.cue) or a disc-at-once table of
// contents (.toc): which tracks the disc has, where each starts, and from which bytes of which
// file each stretch of the disc comes. Files named with a relative path are found beside the
// sheet. The byte order of the audio is the one the sheet states, never guessed: in a cue
// sheet BINARY and WAVE files hold little-endian samples, MOTOROLA files big-endian ones; in a
// table of contents files whose name ends in ".wav" are WAVE files (little-endian, read from
// their data chunk), all others raw big-endian samples. A track that starts or ends beyond the
// data the image's files really hold is refused when the sheet is read: it stays in the table,
// never with a negative length, but cannot be read. Sectors are numbered from 0 at the first
// track's start, 2352 bytes of audio each.
#include <QList>
#include <QString>
#include <QStringList>

namespace sonvera::cd {

struct ImageTrack {
    int number = 0;
    bool audio = true;
    int start = 0;   // first sector
    int end = 0;     // one past the last sector (the next track's start, or the lead-out)
    QString refusal; // why the track cannot be read; empty when it can
};

// A stretch of the disc and where its bytes come from. Disc positions are in bytes at 2352
// per sector; a stretch with no file is silence.
struct ImagePiece {
    qint64 discByte = 0;
    qint64 bytes = 0;
    QString file;
    qint64 fileOffset = 0;
    bool bigEndian = false;
    bool data = false; // a data track's sectors, never read as audio
};

class ImageSheet {
public:
    // Reads the sheet at `path`. On failure returns false and says why in `error` (naming the
    // file the sheet lacks, if that is why).
    bool read(const QString& path, QString* error);

    const QList<ImageTrack>& tracks() const { return m_tracks; }
    int leadOut() const { return m_leadOut; }
    const QList<ImagePiece>& pieces() const { return m_pieces; }
    // The tracks refused, as one sentence for the user; empty when none was.
    QString refusals() const;

private:
    bool readCue(const QString& path, QString* error);
    bool readToc(const QString& path, QString* error);
    void finish(const QList<qint64>& trackStarts, const QList<bool>& audio,
                const QList<int>& numbers, qint64 discEnd);

    QList<ImageTrack> m_tracks;
    QList<ImagePiece> m_pieces;
    int m_leadOut = 0;
};

} // namespace sonvera::cd
