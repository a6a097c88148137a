#include "CdDrive.h"

#include "CdioLog.h"
#include "ImageSectorReader.h"
#include "ImageSheet.h"
#include "InstallPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

namespace sonvera::cd {
namespace {

constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2352
constexpr int kReadRetries = 20;
// A sector the drive has not delivered in this time is given up; so is a track once the drive
// failed this many reads in a row.
constexpr qint64 kSectorTimeLimitMs = 30000;
constexpr int kFailedReadsLimit = 200;

bool sheetImage(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("cue") || ext == QLatin1String("toc");
}

driver_id_t driverForImage(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("cue")) {
        return DRIVER_BINCUE;
    }
    if (ext == QLatin1String("toc")) {
        return DRIVER_CDRDAO;
    }
    if (ext == QLatin1String("nrg")) {
        return DRIVER_NRG;
    }
    return DRIVER_UNKNOWN;
}

CdIo_t* openSource(const QString& path, bool image) {
    const QByteArray p = QFile::encodeName(path);
    CdIo_t* cdio = cdio_open(p.constData(), image ? driverForImage(path) : DRIVER_DEVICE);
    if (!cdio && image) {
        cdio = cdio_open(p.constData(), DRIVER_UNKNOWN);
    }
    return cdio;
}

// Whether a file that ends like a Nero image has a footer the drive library can read safely:
// it trusts the footer's offset and stops the program on one out of range.
bool nrgFooterSafe(const QString& path) {
    QFile f(path);
    const qint64 size = f.size();
    if (size < 12 || !f.open(QIODevice::ReadOnly) || !f.seek(size - 12)) {
        return true; // too short to be taken for one
    }
    const QByteArray tail = f.read(12);
    qint64 footer = -1;
    if (tail.startsWith("NER5")) {
        footer = qint64(qFromBigEndian<quint64>(tail.constData() + 4));
    } else if (tail.mid(4, 4) == "NERO") {
        footer = qFromBigEndian<quint32>(tail.constData() + 8);
    } else {
        return true;
    }
    return footer >= 0 && footer < size && size - footer <= 4096;
}

QString hardwareName(const char* device) {
    CdIo_t* cdio = cdio_open(device, DRIVER_DEVICE);
    QString name;
    if (cdio) {
        cdio_hwinfo_t info;
        if (cdio_get_hwinfo(cdio, &info)) {
            name = QStringLiteral("%1 %2")
                       .arg(QString::fromLatin1(info.psz_vendor).trimmed(),
                            QString::fromLatin1(info.psz_model).trimmed())
                       .trimmed();
        }
        cdio_destroy(cdio);
    }
    return name.isEmpty() ? QString::fromLocal8Bit(device) : name;
}

} // namespace

struct CdDrive::CdioHandle {
    CdIo_t* cdio = nullptr;
    ~CdioHandle() {
        if (cdio) {
            cdio_destroy(cdio);
        }
    }
};

// The reading state of one opened track: either the image's own sector reader, or its own
// handle on the drive with the verifying reader over it; the sector range and what is left of
// the last sector read.
struct CdDrive::Reader {
    std::shared_ptr<const ImageSheet> sheet;
    std::unique_ptr<ImageSectorReader> image;
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    long (*libraryRead)(cdrom_drive_t*, void*, lsn_t, long) = nullptr;
    lsn_t next = 0;
    lsn_t last = 0;
    lsn_t leadOut = 0;
    QByteArray pending;
    qint64 position = 0;
    qint64 length = 0;
    // Bounds of the sector being read by the verifying reader.
    QElapsedTimer sectorTimer;
    int failedReads = 0;
    const std::function<bool()>* cancelled = nullptr;
    const std::atomic<bool>* stopRequest = nullptr;
    QString stop; // why reading was stopped; empty while it goes on

    bool stopped() {
        if (stop.isEmpty()) {
            if ((stopRequest && stopRequest->load()) ||
                (cancelled && *cancelled && (*cancelled)())) {
                stop = QStringLiteral("Cancelled.");
            } else if (sectorTimer.isValid() && sectorTimer.elapsed() > kSectorTimeLimitMs) {
                stop = QStringLiteral("The drive could not read sector %1 in %2 seconds.")
                           .arg(next)
                           .arg(kSectorTimeLimitMs / 1000);
            } else if (failedReads > kFailedReadsLimit) {
                stop = QStringLiteral("The drive could not read sector %1.").arg(next);
            }
        }
        return !stop.isEmpty();
    }

    ~Reader() {
        if (paranoia) {
            cdio_paranoia_free(paranoia);
        }
        if (drive) {
            cdio_cddap_close_no_free_cdio(drive);
        }
        if (cdio) {
            cdio_destroy(cdio);
        }
    }
};

namespace {

// The reader whose sector the verifying reader is fetching on this thread.
thread_local CdDrive::Reader* t_reading = nullptr;

// Stands between the verifying reader and the drive: sectors outside the disc are never asked
// for, failures are counted, and once reading is to stop (cancel, time, failures) silence is
// handed back at once, so that the verifying reader returns promptly instead of retrying
// without end. The caller then drops what it returned.
long boundedRead(cdrom_drive_t* d, void* p, lsn_t begin, long sectors) {
    CdDrive::Reader* r = t_reading;
    if (!r || r->drive != d || sectors <= 0) {
        return -1;
    }
    if (!r->stopped()) {
        if (begin >= 0 && begin < r->leadOut) {
            const long n = r->libraryRead(d, p, begin, std::min<long>(sectors, r->leadOut - begin));
            if (n > 0) {
                r->failedReads = 0;
                return n;
            }
        }
        ++r->failedReads;
        if (!r->stopped()) {
            return -1; // the verifying reader may try again, within its retries
        }
    }
    std::memset(p, 0, size_t(sectors) * kSectorBytes);
    return sectors;
}

} // namespace

QString CdDrive::imageListFile() {
    return settingsFile(QStringLiteral("discora_images.ini"));
}

CdDrive::CdDrive() {
    installCdioLog();
    cdio_loglevel_default = CDIO_LOG_ERROR;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** d = devices; *d; ++d) {
            m_sources.append({hardwareName(*d), QString::fromLocal8Bit(*d), false, nullptr});
        }
        cdio_free_device_list(devices);
    }
    QFile list(imageListFile());
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The list is a few lines written by hand or by the window: its first 64 KB are
        // read, and no more images are opened than there are letters for them.
        const QList<QByteArray> lines = list.read(64 * 1024).split('\n');
        for (const QByteArray& bytes : lines) {
            const QString line = QString::fromUtf8(bytes).trimmed();
            if (line.isEmpty()) {
                continue;
            }
            if (m_sources.size() >= 23) {
                break;
            }
            const QString path = QFileInfo(list).absoluteDir().absoluteFilePath(line);
            const QString name = QFileInfo(path).fileName();
            if (!QFileInfo(path).isFile()) {
                continue;
            }
            // An image is listed only when it opens; the others are said once, with why.
            QString why;
            Source source{name, path, true, nullptr};
            if (sheetImage(path)) {
                auto sheet = std::make_shared<ImageSheet>();
                if (sheet->read(path, &why)) {
                    source.sheet = std::move(sheet);
                }
            } else {
                takeCdioMessage();
                CdIo_t* cdio = nrgFooterSafe(path) ? openSource(path, true) : nullptr;
                if (cdio) {
                    cdio_destroy(cdio);
                } else {
                    takeCdioMessage(); // the library's words name its own guesses
                    why =
                        QStringLiteral("it is no disc image that can be read (.cue, .toc or .nrg)");
                }
            }
            if (!why.isEmpty()) {
                m_imageProblems.append(
                    QStringLiteral("The disc image %1 could not be opened: %2").arg(name, why));
                continue;
            }
            m_sources.append(source);
        }
    }
    // Letters run from D to Z.
    while (m_sources.size() > 23) {
        m_sources.removeLast();
    }
}

int CdDrive::fail(int code, const QString& reason) {
    m_lastError = reason;
    return code;
}

CdDrive::~CdDrive() {
    CloseTrack();
}

int CdDrive::DriveCount() const {
    return static_cast<int>(m_sources.size());
}

QString CdDrive::DriveName(int i) const {
    return i >= 0 && i < m_sources.size() ? m_sources[i].name : QString();
}

QString CdDrive::DriveLetter(int i) const {
    return i >= 0 && i < m_sources.size() ? QString(QChar(u'D' + i)) : QString();
}

bool CdDrive::SelectDrive(int i) {
    m_lastError.clear();
    if (i < 0 || i >= m_sources.size()) {
        return false;
    }
    auto handle = std::make_unique<CdioHandle>();
    if (!m_sources[i].sheet) {
        takeCdioMessage();
        handle->cdio = openSource(m_sources[i].path, m_sources[i].image);
        if (!handle->cdio) {
            m_lastError = takeCdioMessage();
            return false;
        }
    } else {
        // A sheet's sectors are read from its files; the library's view of the same sheet
        // serves only what else the disc carries (CD-TEXT, pregaps), when it can open it.
        takeCdioMessage();
        handle->cdio = openSource(m_sources[i].path, true);
        takeCdioMessage();
    }
    m_disc = std::move(handle);
    m_current = i;
    return true;
}

TrackList CdDrive::DiscTracks() const {
    m_lastError.clear();
    if (!m_disc) {
        return {};
    }
    QList<TrackInfo> entries;
    if (const auto& sheet = m_sources[m_current].sheet) {
        for (const ImageTrack& t : sheet->tracks()) {
            entries.append(TrackInfo(t.audio, t.start, static_cast<std::uint8_t>(t.number),
                                     !t.refusal.isEmpty()));
        }
        entries.append(TrackInfo(false, sheet->leadOut(), CDIO_CDROM_LEADOUT_TRACK));
        m_lastError = sheet->refusals();
        return TrackList(entries);
    }
    CdIo_t* cdio = m_disc->cdio;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        return {};
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN) {
        return {};
    }
    QStringList refused;
    for (int t = first; t < first + count; ++t) {
        lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(t));
        if (start == CDIO_INVALID_LSN) {
            break;
        }
        const lsn_t end =
            t + 1 < first + count ? cdio_get_track_lsn(cdio, static_cast<track_t>(t + 1)) : leadOut;
        // A track said to start or end beyond the lead-out cannot be read; it is listed at
        // the lead-out, so that no length comes out negative.
        const bool beyond = start < 0 || start >= leadOut || end == CDIO_INVALID_LSN ||
                            end > leadOut || end < start;
        if (beyond) {
            refused.append(QStringLiteral("Track %1 lies beyond the end of the disc.").arg(t));
            start = std::clamp<lsn_t>(start, 0, leadOut);
            if (!entries.isEmpty()) {
                start = std::max(start, entries.last().StartSector());
            }
        }
        const bool audio =
            cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO;
        entries.append(TrackInfo(audio, start, static_cast<std::uint8_t>(t), beyond));
    }
    entries.append(TrackInfo(false, leadOut, CDIO_CDROM_LEADOUT_TRACK));
    m_lastError = refused.join(u' ');
    return TrackList(entries);
}

bool parseTrackPath(const QString& path, QString* letter, int* track) {
    static const QRegularExpression re(QStringLiteral(R"(^([A-Za-z]):[\\/]Track(\d{1,3})\.cda$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(path);
    if (!m.hasMatch()) {
        return false;
    }
    *letter = m.captured(1).toUpper();
    *track = m.captured(2).toInt();
    return true;
}

int CdDrive::OpenTrack(const QString& path) {
    CloseTrack();
    m_lastError.clear();
    QString letter;
    int track = 0;
    if (!parseTrackPath(path, &letter, &track)) {
        return fail(1, QStringLiteral("%1 names no track of a drive.").arg(path));
    }
    const int index = letter.at(0).unicode() - u'D';
    if (index < 0 || index >= m_sources.size()) {
        return fail(2, QStringLiteral("There is no drive %1:.").arg(letter));
    }
    const Source& source = m_sources[index];
    const int rc = source.sheet ? openImageTrack(source, track) : openLibraryTrack(source, track);
    if (rc == 0) {
        m_reader->cancelled = &m_cancelled;
        m_reader->stopRequest = &m_stopRequest;
        m_reader->length = qint64(m_reader->last - m_reader->next + 1) * kSectorBytes;
        m_progress.set(0, m_reader->length);
    }
    return rc;
}

int CdDrive::openImageTrack(const Source& source, int track) {
    const QList<ImageTrack>& tracks = source.sheet->tracks();
    const auto it = std::find_if(tracks.begin(), tracks.end(),
                                 [track](const ImageTrack& t) { return t.number == track; });
    if (it == tracks.end()) {
        return fail(5, QStringLiteral("The disc has no track %1.").arg(track));
    }
    if (!it->audio) {
        return fail(5, QStringLiteral("Track %1 is a data track, not audio.").arg(track));
    }
    if (!it->refusal.isEmpty()) {
        return fail(6, it->refusal);
    }
    if (it->end <= it->start) {
        return fail(6, QStringLiteral("Track %1 holds no audio.").arg(track));
    }
    auto reader = std::make_unique<Reader>();
    reader->sheet = source.sheet;
    reader->image = std::make_unique<ImageSectorReader>(*reader->sheet);
    reader->next = it->start;
    reader->last = it->end - 1;
    m_reader = std::move(reader);
    return 0;
}

int CdDrive::openLibraryTrack(const Source& source, int track) {
    auto reader = std::make_unique<Reader>();
    takeCdioMessage();
    reader->cdio = openSource(source.path, source.image);
    if (!reader->cdio) {
        const QString why = takeCdioMessage();
        return fail(3, why.isEmpty() ? QStringLiteral("The drive could not be opened.") : why);
    }
    reader->drive = cdio_cddap_identify_cdio(reader->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!reader->drive || cdio_cddap_open(reader->drive) != 0) {
        return fail(4, QStringLiteral("The disc in the drive cannot be read as an audio CD."));
    }
    if (track < 1 || track > cdio_cddap_tracks(reader->drive)) {
        return fail(5, QStringLiteral("The disc has no track %1.").arg(track));
    }
    if (!cdio_cddap_track_audiop(reader->drive, static_cast<track_t>(track))) {
        return fail(5, QStringLiteral("Track %1 is a data track, not audio.").arg(track));
    }
    const lsn_t first = cdio_cddap_track_firstsector(reader->drive, static_cast<track_t>(track));
    const lsn_t last = cdio_cddap_track_lastsector(reader->drive, static_cast<track_t>(track));
    const lsn_t leadOut = cdio_get_track_lsn(reader->cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (first < 0 || last < first || leadOut == CDIO_INVALID_LSN || last >= leadOut) {
        return fail(6, QStringLiteral("Track %1 lies beyond the end of the disc.").arg(track));
    }
    reader->paranoia = cdio_paranoia_init(reader->drive);
    if (!reader->paranoia) {
        return fail(7, QStringLiteral("The drive could not be prepared for reading."));
    }
    // Every read of the verifying reader goes through the bounds of this track's reading.
    reader->libraryRead = reader->drive->read_audio;
    reader->drive->read_audio = boundedRead;
    reader->leadOut = leadOut;
    cdio_paranoia_modeset(reader->paranoia, PARANOIA_MODE_FULL);
    cdio_paranoia_seek(reader->paranoia, first, SEEK_SET);
    reader->next = first;
    reader->last = last;
    m_reader = std::move(reader);
    return 0;
}

int CdDrive::CloseTrack() {
    if (m_beforeClose) {
        std::exchange(m_beforeClose, {})();
    }
    m_reader.reset();
    m_stopRequest.store(false);
    return 0;
}

bool CdDrive::isTrackOpen() const {
    return m_reader != nullptr;
}

CdIo_t* CdDrive::discHandle() const {
    return m_disc ? m_disc->cdio : nullptr;
}

namespace {
// The verifying reader's callback has no room for a context: the sink of the reading thread's
// current readPcm stands here.
thread_local const std::function<void(int)>* t_readEvents = nullptr;
void readEvent(long, paranoia_cb_mode_t event) {
    if (t_readEvents && *t_readEvents) {
        (*t_readEvents)(static_cast<int>(event));
    }
}
} // namespace

int CdDrive::readPcm(char* buffer, int size) {
    if (!m_reader || size < 0) {
        return -1;
    }
    Reader& r = *m_reader;
    int done = 0;
    while (done < size) {
        if (r.pending.isEmpty()) {
            if (r.next > r.last) {
                break;
            }
            r.pending.resize(kSectorBytes);
            r.sectorTimer.start();
            if (r.stopped()) {
                r.pending.clear();
                return fail(-1, r.stop);
            }
            if (r.image) {
                if (!r.image->readSector(r.next, r.pending.data())) {
                    r.pending.clear();
                    return fail(-1, r.image->error());
                }
            } else {
                t_reading = &r;
                t_readEvents = &m_readEvents;
                const int16_t* sector =
                    cdio_paranoia_read_limited(r.paranoia, readEvent, kReadRetries);
                t_readEvents = nullptr;
                t_reading = nullptr;
                if (r.stopped()) {
                    r.pending.clear();
                    return fail(-1, r.stop);
                }
                if (!sector) {
                    r.pending.clear();
                    return fail(-1,
                                QStringLiteral("The drive could not read sector %1.").arg(r.next));
                }
                std::memcpy(r.pending.data(), sector, kSectorBytes);
            }
            ++r.next;
        }
        const int take = std::min(size - done, static_cast<int>(r.pending.size()));
        std::memcpy(buffer + done, r.pending.constData(), take);
        r.pending.remove(0, take);
        done += take;
    }
    r.position += done;
    m_progress.set(r.position, r.length);
    return done;
}

} // namespace sonvera::cd
