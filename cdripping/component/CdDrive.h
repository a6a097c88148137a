#pragma once
// The CD drives of the machine, and the disc images named in "discora_images.ini" (in the
// user's config folder, or beside the program), each standing as one more drive. Drives are
// lettered D:, E:, ... in the order the CD library reports them, the images following. One drive is
// current (its table of contents is listed); one track at a time can be opened for reading, by a
// path of the form "D:\Track01.cda", and is read sector by sector with full verification and jitter
// correction. The drive is also the PCM source of the PCMPreparator.
#include "TrackList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

typedef struct _CdIo CdIo_t;

namespace sonvera::cd {

class CdDrive {
public:
    CdDrive();
    ~CdDrive();
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;

    int DriveCount() const;
    QString DriveName(int i) const;   // vendor and model, or the image's file name
    QString DriveLetter(int i) const; // "D", "E", ...
    // The device or image file drive i reads from.
    QString DrivePath(int i) const {
        return i >= 0 && i < m_sources.size() ? m_sources[i].path : QString();
    }
    bool SelectDrive(int i);      // true when drive i became current
    TrackList DiscTracks() const; // of the current drive; empty without a disc
    ReadProgress& TrackProgress() { return m_progress; }
    int OpenTrack(const QString& path); // 0 when opened
    int CloseTrack();

    // The PCM source side: reads up to `size` bytes of the opened track into `buffer`.
    // Returns the bytes read (0 at the end of the track), or -1 when the drive failed.
    int readPcm(char* buffer, int size);
    bool isTrackOpen() const;

    // The CD library's handle of the current drive or image, for reading what else the disc
    // carries (its CD-TEXT, its pregaps); null without one. Owned by the drive.
    CdIo_t* discHandle() const;
    // Called with each event of the verifying reader (a paranoia_cb_mode_t) while readPcm
    // reads, on the thread that reads.
    void setReadEvents(std::function<void(int event)> sink) { m_readEvents = std::move(sink); }

    // The file that names the disc images, one path per line (relative paths are taken
    // from the folder that holds the list): settingsFile("discora_images.ini").
    static QString imageListFile();

private:
    struct Source {
        QString name;
        QString path;
        bool image = false;
    };
    struct Reader;

    QList<Source> m_sources;
    int m_current = -1;
    struct CdioHandle;
    std::unique_ptr<CdioHandle> m_disc;
    std::unique_ptr<Reader> m_reader;
    ReadProgress m_progress;
    std::function<void(int)> m_readEvents;
};

// Parses "D:\Track07.cda" (letter case and "/" for "\" allowed) into its letter and track.
bool parseTrackPath(const QString& path, QString* letter, int* track);

} // namespace sonvera::cd
