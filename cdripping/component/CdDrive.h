#pragma once
// The CD drives of the machine, and the disc images named in "discora_images.ini" (in the
// user's config folder, or beside the program), each standing as one more drive. Drives are
// lettered D:, E:, ... in the order the CD library reports them, the images following. One drive is
// current (its table of contents is listed); one track at a time can be opened for reading, by a
// path of the form "D:\Track01.cda", and is read sector by sector with full verification and jitter
// correction. The drive is also the PCM source of the PCMPreparator.
//
// Disc images described by a cue sheet or a table of contents are read straight from their
// files (see ImageSheet: byte order as the sheet states it, tracks beyond the image's data
// refused); other images and real drives through the verifying reader, each read bounded in
// retries and time and stopped when the caller asks. An image that cannot be opened is left
// out of the list, and imageProblems() says why, once. Every failure leaves its reason in
// lastError().
#include "TrackList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

typedef struct _CdIo CdIo_t;

namespace sonvera::cd {

class ImageSheet;

class CdDrive {
public:
    CdDrive();
    ~CdDrive();
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;

    int DriveCount() const;
    // One sentence per image named in the list that could not be opened (and so is not
    // listed), naming the image and the reason.
    QStringList imageProblems() const { return m_imageProblems; }
    // Why the last SelectDrive, DiscTracks, OpenTrack or readPcm failed, in the user's words;
    // for DiscTracks, which tracks were refused. Empty when nothing went wrong.
    QString lastError() const { return m_lastError; }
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
    // Asked (on the thread that reads) before each sector and while a sector is retried; true
    // stops the reading of the opened track (readPcm then fails with "Cancelled.").
    void setCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Stops the reading of the opened track from any thread, as a cancel does; the next
    // OpenTrack reads again.
    void requestStop() { m_stopRequest.store(true); }
    // Run before the opened track is closed or another opened (and on destruction), so that
    // whoever reads on a thread of its own stops and waits for it first. Empty: nothing to do.
    void setBeforeClose(std::function<void()> stopReading) {
        m_beforeClose = std::move(stopReading);
    }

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
        std::shared_ptr<const ImageSheet> sheet; // for .cue and .toc images
    };

public:
    struct Reader; // the state of the opened track (public for the library's read hook)

private:
    int fail(int code, const QString& reason);
    int openImageTrack(const Source& source, int track);
    int openLibraryTrack(const Source& source, int track);

    QList<Source> m_sources;
    int m_current = -1;
    struct CdioHandle;
    std::unique_ptr<CdioHandle> m_disc;
    std::unique_ptr<Reader> m_reader;
    ReadProgress m_progress;
    QStringList m_imageProblems;
    mutable QString m_lastError;
    std::function<bool()> m_cancelled;
    std::atomic<bool> m_stopRequest{false};
    std::function<void()> m_beforeClose;
    std::function<void(int)> m_readEvents;
};

// Parses "D:\Track07.cda" (letter case and "/" for "\" allowed) into its letter and track.
bool parseTrackPath(const QString& path, QString* letter, int* track);

} // namespace sonvera::cd
