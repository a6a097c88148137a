#include "CdDrive.h"

#include "InstallPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>

namespace sonvera::cd {
namespace {

constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2352
constexpr int kReadRetries = 20;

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

// The reading state of one opened track: its own handle on the drive, the verifying
// reader over it, the sector range and what is left of the last sector read.
struct CdDrive::Reader {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    lsn_t next = 0;
    lsn_t last = 0;
    QByteArray pending;
    qint64 position = 0;
    qint64 length = 0;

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

QString CdDrive::imageListFile() {
    return settingsFile(QStringLiteral("discora_images.ini"));
}

CdDrive::CdDrive() {
    cdio_loglevel_default = CDIO_LOG_ERROR;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** d = devices; *d; ++d) {
            m_sources.append({hardwareName(*d), QString::fromLocal8Bit(*d), false});
        }
        cdio_free_device_list(devices);
    }
    QFile list(imageListFile());
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&list);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty()) {
                continue;
            }
            const QString path = QFileInfo(list).absoluteDir().absoluteFilePath(line);
            if (QFileInfo(path).isFile()) {
                m_sources.append({QFileInfo(path).fileName(), path, true});
            }
        }
    }
    // Letters run from D to Z.
    while (m_sources.size() > 23) {
        m_sources.removeLast();
    }
}

CdDrive::~CdDrive() = default;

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
    if (i < 0 || i >= m_sources.size()) {
        return false;
    }
    auto handle = std::make_unique<CdioHandle>();
    handle->cdio = openSource(m_sources[i].path, m_sources[i].image);
    if (!handle->cdio) {
        return false;
    }
    m_disc = std::move(handle);
    m_current = i;
    return true;
}

TrackList CdDrive::DiscTracks() const {
    if (!m_disc) {
        return {};
    }
    CdIo_t* cdio = m_disc->cdio;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        return {};
    }
    QList<TrackInfo> entries;
    for (int t = first; t < first + count; ++t) {
        const lsn_t start = cdio_get_track_lsn(cdio, static_cast<track_t>(t));
        if (start == CDIO_INVALID_LSN) {
            return TrackList(entries);
        }
        const bool audio =
            cdio_get_track_format(cdio, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO;
        entries.append(TrackInfo(audio, start, static_cast<std::uint8_t>(t)));
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut != CDIO_INVALID_LSN) {
        entries.append(TrackInfo(false, leadOut, CDIO_CDROM_LEADOUT_TRACK));
    }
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
    QString letter;
    int track = 0;
    if (!parseTrackPath(path, &letter, &track)) {
        return 1;
    }
    const int index = letter.at(0).unicode() - u'D';
    if (index < 0 || index >= m_sources.size()) {
        return 2;
    }
    auto reader = std::make_unique<Reader>();
    reader->cdio = openSource(m_sources[index].path, m_sources[index].image);
    if (!reader->cdio) {
        return 3;
    }
    reader->drive = cdio_cddap_identify_cdio(reader->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!reader->drive || cdio_cddap_open(reader->drive) != 0) {
        return 4;
    }
    if (track < 1 || track > cdio_cddap_tracks(reader->drive) ||
        !cdio_cddap_track_audiop(reader->drive, static_cast<track_t>(track))) {
        return 5;
    }
    const lsn_t first = cdio_cddap_track_firstsector(reader->drive, static_cast<track_t>(track));
    const lsn_t last = cdio_cddap_track_lastsector(reader->drive, static_cast<track_t>(track));
    if (first < 0 || last < first) {
        return 6;
    }
    reader->paranoia = cdio_paranoia_init(reader->drive);
    if (!reader->paranoia) {
        return 7;
    }
    cdio_paranoia_modeset(reader->paranoia, PARANOIA_MODE_FULL);
    cdio_paranoia_seek(reader->paranoia, first, SEEK_SET);
    reader->next = first;
    reader->last = last;
    reader->length = qint64(last - first + 1) * kSectorBytes;
    m_progress.set(0, reader->length);
    m_reader = std::move(reader);
    return 0;
}

int CdDrive::CloseTrack() {
    m_reader.reset();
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
            t_readEvents = &m_readEvents;
            const int16_t* sector = cdio_paranoia_read_limited(r.paranoia, readEvent, kReadRetries);
            t_readEvents = nullptr;
            if (!sector) {
                return -1;
            }
            ++r.next;
            r.pending = QByteArray(reinterpret_cast<const char*>(sector), kSectorBytes);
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
