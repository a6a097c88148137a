#include "ImageSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sonvera::cd {
namespace {

constexpr qint64 kSector = 2352;
constexpr qint64 kSampleBytes = 4; // one stereo sample of 16 bits

// Splits a sheet into words: quoted texts are one word (without the quotes), "//" starts a
// comment that runs to the end of the line.
QStringList words(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        QString word;
        bool quoted = false;
        bool have = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'\\' && i + 1 < line.size() && line[i + 1] == u'"') {
                    word += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    word += c;
                }
                continue;
            }
            if (c == u'"') {
                quoted = true;
                have = true;
            } else if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/') {
                break;
            } else if (c.isSpace()) {
                if (have) {
                    out.append(word);
                }
                word.clear();
                have = false;
            } else {
                word += c;
                have = true;
            }
        }
        if (have) {
            out.append(word);
        }
        out.append(QStringLiteral("\n")); // keeps line ends for the cue sheet's reader
    }
    return out;
}

// The text of a sheet, without a leading byte order mark.
QString sheetText(QFile& file) {
    QString text = QString::fromUtf8(file.read(1 << 20));
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

// The file a sheet names: relative to the sheet's folder; a sheet written elsewhere may name
// it with a folder (or drive) that is not here, and then the file of that name beside the
// sheet is taken.
QString locate(const QDir& folder, const QString& name) {
    const QString path = folder.absoluteFilePath(name);
    if (QFileInfo(path).isFile()) {
        return path;
    }
    QString plain = name;
    plain.replace(u'\\', u'/');
    const QString beside = folder.absoluteFilePath(QFileInfo(plain).fileName());
    return QFileInfo(beside).isFile() ? beside : path;
}

// "MM:SS:FF" in frames, or -1.
qint64 msfFrames(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d+):(\d\d?):(\d\d?)$)"));
    const auto m = re.match(text);
    if (!m.hasMatch() || m.captured(3).toInt() >= 75 || m.captured(2).toInt() >= 60) {
        return -1;
    }
    return (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 75 +
           m.captured(3).toLongLong();
}

// A WAVE file's sample data: where it starts and how many bytes it holds, or false when the
// file is no 16-bit stereo 44.1 kHz PCM WAVE file.
bool waveData(const QString& path, qint64* offset, qint64* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
        return false;
    }
    bool formatOk = false;
    qint64 pos = 12;
    for (int chunks = 0; chunks < 64; ++chunks) {
        if (!f.seek(pos)) {
            return false;
        }
        const QByteArray ch = f.read(8);
        if (ch.size() < 8) {
            return false;
        }
        const quint32 size = qFromLittleEndian<quint32>(ch.constData() + 4);
        if (ch.startsWith("fmt ")) {
            const QByteArray fmt = f.read(16);
            formatOk = fmt.size() == 16 && qFromLittleEndian<quint16>(fmt.constData()) == 1 &&
                       qFromLittleEndian<quint16>(fmt.constData() + 2) == 2 &&
                       qFromLittleEndian<quint32>(fmt.constData() + 4) == 44100 &&
                       qFromLittleEndian<quint16>(fmt.constData() + 14) == 16;
        } else if (ch.startsWith("data")) {
            *offset = pos + 8;
            *bytes = std::min<qint64>(size, f.size() - *offset);
            return formatOk;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

bool ImageSheet::read(const QString& path, QString* error) {
    m_tracks.clear();
    m_pieces.clear();
    m_leadOut = 0;
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool ok = ext == QLatin1String("toc") ? readToc(path, error) : readCue(path, error);
    if (ok && m_tracks.isEmpty()) {
        *error = QStringLiteral("it names no track");
        return false;
    }
    return ok;
}

QString ImageSheet::refusals() const {
    QStringList parts;
    for (const ImageTrack& t : m_tracks) {
        if (!t.refusal.isEmpty()) {
            parts.append(t.refusal);
        }
    }
    return parts.join(u' ');
}

void ImageSheet::finish(const QList<qint64>& trackStarts, const QList<bool>& audio,
                        const QList<int>& numbers, qint64 discEnd) {
    for (int i = 0; i < trackStarts.size(); ++i) {
        ImageTrack t;
        t.number = numbers[i];
        t.audio = audio[i];
        t.start = static_cast<int>(trackStarts[i]);
        t.end = static_cast<int>(i + 1 < trackStarts.size() ? trackStarts[i + 1] : discEnd);
        t.end = std::max(t.end, t.start);
        m_tracks.append(t);
    }
    m_leadOut =
        static_cast<int>(std::max<qint64>(discEnd, trackStarts.value(trackStarts.size() - 1)));
    if (!m_tracks.isEmpty()) {
        m_tracks.last().end = m_leadOut;
    }
}

bool ImageSheet::readCue(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    struct CueFile {
        QString path;
        qint64 offset = 0; // where the samples start (after a WAVE file's header)
        qint64 bytes = 0;  // the bytes the file holds from there
        bool bigEndian = false;
    };
    struct CueTrack {
        int number = 0;
        int file = -1;
        bool audio = true;
        qint64 sectorBytes = kSector;
        qint64 index1 = -1; // frames from the file's start
        qint64 pregap = 0;  // frames of silence before the track, in no file
    };
    QList<CueFile> files;
    QList<CueTrack> tracks;
    const QStringList w = words(sheetText(file));
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    for (int i = 0; i < w.size(); ++i) {
        const QString key = w[i].toUpper();
        auto arg = [&](int k) {
            return i + k < w.size() && w[i + k] != u'\n' ? w[i + k] : QString();
        };
        if (key == QLatin1String("FILE")) {
            CueFile f;
            f.path = locate(folder, arg(1));
            const QString type = arg(2).toUpper();
            if (!QFileInfo(f.path).isFile()) {
                return fail(QStringLiteral("the file %1 is missing").arg(arg(1)));
            }
            if (type == QLatin1String("WAVE")) {
                if (!waveData(f.path, &f.offset, &f.bytes)) {
                    return fail(QStringLiteral("%1 is no CD audio WAVE file").arg(arg(1)));
                }
            } else if (type == QLatin1String("BINARY") || type == QLatin1String("MOTOROLA")) {
                f.bytes = QFileInfo(f.path).size();
                f.bigEndian = type == QLatin1String("MOTOROLA");
            } else {
                return fail(QStringLiteral("files of type %1 cannot be read").arg(arg(2)));
            }
            files.append(f);
        } else if (key == QLatin1String("TRACK")) {
            if (files.isEmpty()) {
                return fail(QStringLiteral("a track comes before any file"));
            }
            CueTrack t;
            t.number = arg(1).toInt();
            t.file = static_cast<int>(files.size() - 1);
            const QString mode = arg(2).toUpper();
            t.audio = mode == QLatin1String("AUDIO");
            if (!t.audio) {
                const int slash = mode.indexOf(u'/');
                t.sectorBytes = slash > 0 ? mode.mid(slash + 1).toInt() : 0;
                if (t.sectorBytes <= 0) {
                    t.sectorBytes = mode == QLatin1String("CDG") ? 2448 : kSector;
                }
            }
            if (t.number < 1 || t.number > 99) {
                return fail(QStringLiteral("a track has no valid number"));
            }
            tracks.append(t);
        } else if (key == QLatin1String("INDEX") && !tracks.isEmpty()) {
            const qint64 frames = msfFrames(arg(2));
            if (frames < 0) {
                return fail(QStringLiteral("the position %1 is not valid").arg(arg(2)));
            }
            if (arg(1).toInt() == 1) {
                tracks.last().index1 = frames;
            }
        } else if (key == QLatin1String("PREGAP") && !tracks.isEmpty()) {
            tracks.last().pregap = std::max<qint64>(msfFrames(arg(1)), 0);
        }
        // Everything else (titles, flags, comments, catalogue numbers) says nothing about
        // where the audio lies.
        while (i < w.size() && w[i] != u'\n') {
            ++i;
        }
    }
    if (tracks.isEmpty()) {
        return fail(QStringLiteral("it names no track"));
    }
    QList<qint64> starts;
    QList<bool> audio;
    QList<int> numbers;
    QStringList refusals;
    qint64 disc = 0; // sectors
    for (int k = 0; k < tracks.size(); ++k) {
        const CueTrack& t = tracks[k];
        if (t.index1 < 0) {
            return fail(QStringLiteral("track %1 has no start").arg(t.number));
        }
        const CueFile& f = files[t.file];
        const bool firstInFile = k == 0 || tracks[k - 1].file != t.file;
        const bool lastInFile = k + 1 == tracks.size() || tracks[k + 1].file != t.file;
        if (firstInFile) {
            // What lies before the first track of a file belongs to the track before it.
            if (t.index1 > 0) {
                m_pieces.append(
                    {disc * kSector, t.index1 * kSector, f.path, f.offset, f.bigEndian, !t.audio});
                disc += t.index1;
            }
        } else if (t.index1 < tracks[k - 1].index1) {
            return fail(QStringLiteral("track %1 starts before track %2")
                            .arg(t.number)
                            .arg(tracks[k - 1].number));
        }
        if (t.pregap > 0) {
            m_pieces.append({disc * kSector, t.pregap * kSector, QString(), 0, false, !t.audio});
            disc += t.pregap;
        }
        // The byte in the file where the track starts: the tracks before it in the file may
        // have sectors of other sizes.
        qint64 byte = 0;
        {
            int j = k;
            while (j > 0 && tracks[j - 1].file == t.file) {
                --j;
            }
            byte = tracks[j].index1 * tracks[j].sectorBytes;
            for (int m = j; m < k; ++m) {
                byte += (tracks[m + 1].index1 - tracks[m].index1) * tracks[m].sectorBytes;
            }
        }
        qint64 sectors = 0;
        QString refusal;
        if (lastInFile) {
            const qint64 left = std::max<qint64>(f.bytes - byte, 0);
            sectors = (left + t.sectorBytes - 1) / t.sectorBytes;
            if (byte >= f.bytes) {
                refusal = QStringLiteral("Track %1 starts beyond the end of the image's data.")
                              .arg(t.number);
            }
        } else {
            sectors = tracks[k + 1].index1 - t.index1;
            if (byte >= f.bytes) {
                refusal = QStringLiteral("Track %1 starts beyond the end of the image's data.")
                              .arg(t.number);
            } else if (byte + sectors * t.sectorBytes > f.bytes) {
                refusal = QStringLiteral("Track %1 ends beyond the end of the image's data.")
                              .arg(t.number);
            }
        }
        starts.append(disc);
        audio.append(t.audio);
        numbers.append(t.number);
        if (t.audio) {
            const qint64 held = std::clamp<qint64>(f.bytes - byte, 0, sectors * kSector);
            if (held > 0) {
                m_pieces.append(
                    {disc * kSector, held, f.path, f.offset + byte, f.bigEndian, false});
            }
            if (refusal.isEmpty() && held < sectors * kSector) {
                // The file ends inside its last sector: the rest of the sector is silence.
                m_pieces.append(
                    {disc * kSector + held, sectors * kSector - held, QString(), 0, false, false});
            }
        } else {
            m_pieces.append({disc * kSector, sectors * kSector, QString(), 0, false, true});
        }
        disc += sectors;
        refusals.append(refusal);
    }
    finish(starts, audio, numbers, disc);
    for (int k = 0; k < m_tracks.size(); ++k) {
        m_tracks[k].refusal = refusals[k];
    }
    return true;
}

bool ImageSheet::readToc(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList w = words(sheetText(file));
    w.removeAll(QStringLiteral("\n"));
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    struct TocTrack {
        bool audio = true;
        qint64 sectorBytes = kSector; // of a data track's files
        qint64 bytes = 0;             // disc bytes so far (2352 per sector)
        qint64 startBytes = -1;       // where index 1 lies, from the track's begin
        QString refusal;
        QList<ImagePiece> pieces; // discByte from the track's begin
    };
    QList<TocTrack> tracks;
    static const QHash<QString, qint64> dataSectors = {
        {QStringLiteral("MODE0"), 2336},       {QStringLiteral("MODE1"), 2048},
        {QStringLiteral("MODE1_RAW"), 2352},   {QStringLiteral("MODE2"), 2336},
        {QStringLiteral("MODE2_RAW"), 2352},   {QStringLiteral("MODE2_FORM1"), 2048},
        {QStringLiteral("MODE2_FORM2"), 2324}, {QStringLiteral("MODE2_FORM_MIX"), 2336}};
    // A length or position: MSF in blocks, else a number of samples (audio) or bytes (data).
    auto amount = [&](const QString& text, bool audioTrack, qint64 blockBytes) -> qint64 {
        const qint64 frames = msfFrames(text);
        if (frames >= 0) {
            return frames * blockBytes;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok && n >= 0 ? (audioTrack ? n * kSampleBytes : n) : -1;
    };
    int number = 0;
    for (int i = 0; i < w.size(); ++i) {
        const QString& key = w[i];
        auto next = [&]() { return i + 1 < w.size() ? w[++i] : QString(); };
        auto peek = [&]() { return i + 1 < w.size() ? w[i + 1] : QString(); };
        auto isAmount = [&](const QString& s) {
            return msfFrames(s) >= 0 || (!s.isEmpty() && s[0].isDigit());
        };
        if (key == QLatin1String("CD_TEXT")) {
            int depth = 0;
            while (++i < w.size()) {
                if (w[i] == u'{') {
                    ++depth;
                } else if (w[i] == u'}' && --depth <= 0) {
                    break;
                }
            }
        } else if (key == QLatin1String("CATALOG") || key == QLatin1String("ISRC")) {
            next();
        } else if (key == QLatin1String("TRACK")) {
            TocTrack t;
            const QString mode = next();
            t.audio = mode == QLatin1String("AUDIO");
            if (!t.audio) {
                if (!dataSectors.contains(mode)) {
                    return fail(QStringLiteral("the track mode %1 is not known").arg(mode));
                }
                t.sectorBytes = dataSectors.value(mode);
            }
            if (peek() == QLatin1String("RW") || peek() == QLatin1String("RW_RAW")) {
                next();
            }
            tracks.append(t);
            ++number;
        } else if (tracks.isEmpty()) {
            continue; // the disc's own statements (CD_DA, CD_ROM, ...)
        } else if (key == QLatin1String("SILENCE") || key == QLatin1String("ZERO") ||
                   key == QLatin1String("PREGAP")) {
            TocTrack& t = tracks.last();
            while (key == QLatin1String("ZERO") && !isAmount(peek()) && !peek().isEmpty()) {
                next(); // the data and sub-channel modes
            }
            const qint64 blockBytes =
                t.audio || key == QLatin1String("PREGAP") ? kSector : t.sectorBytes;
            qint64 bytes = amount(next(), t.audio, blockBytes);
            if (bytes < 0) {
                return fail(QStringLiteral("a length is not valid"));
            }
            if (!t.audio) {
                bytes = (bytes + t.sectorBytes - 1) / t.sectorBytes * kSector;
            }
            if (key == QLatin1String("PREGAP")) {
                t.startBytes = t.bytes + bytes;
            }
            t.pieces.append({t.bytes, bytes, QString(), 0, false, !t.audio});
            t.bytes += bytes;
        } else if (key == QLatin1String("FILE") || key == QLatin1String("AUDIOFILE") ||
                   key == QLatin1String("DATAFILE")) {
            TocTrack& t = tracks.last();
            const QString name = next();
            ImagePiece p;
            p.file = locate(folder, name);
            p.data = !t.audio;
            if (!QFileInfo(p.file).isFile()) {
                return fail(QStringLiteral("the file %1 is missing").arg(name));
            }
            // The file's samples (or data) begin after a WAVE file's header and the
            // statement's #offset.
            qint64 held = QFileInfo(p.file).size();
            if (t.audio && name.endsWith(QLatin1String(".wav"))) {
                if (!waveData(p.file, &p.fileOffset, &held)) {
                    return fail(QStringLiteral("%1 is no CD audio WAVE file").arg(name));
                }
            } else {
                p.bigEndian = t.audio;
            }
            if (peek().startsWith(u'#')) {
                const qint64 skip = next().mid(1).toLongLong();
                p.fileOffset += skip;
                held = std::max<qint64>(held - skip, 0);
            }
            qint64 start = 0;
            if (key != QLatin1String("DATAFILE") && isAmount(peek())) {
                start = amount(next(), t.audio, t.audio ? kSector : t.sectorBytes);
            }
            qint64 length = 0;
            if (isAmount(peek())) {
                length = amount(next(), t.audio, t.audio ? kSector : t.sectorBytes);
            }
            if (start < 0 || length < 0) {
                return fail(QStringLiteral("a position in %1 is not valid").arg(name));
            }
            p.fileOffset += start;
            if (start >= held && (length > 0 || start > 0)) {
                t.refusal = QStringLiteral("Track %1 starts beyond the end of the image's data.")
                                .arg(number);
            } else if (length > 0 && start + length > held) {
                t.refusal =
                    QStringLiteral("Track %1 ends beyond the end of the image's data.").arg(number);
            }
            if (length == 0) {
                length = std::max<qint64>(held - start, 0);
            }
            if (!t.audio) {
                length = (length + t.sectorBytes - 1) / t.sectorBytes * kSector;
            }
            p.discByte = t.bytes;
            p.bytes = length;
            t.pieces.append(p);
            t.bytes += length;
        } else if (key == QLatin1String("START")) {
            TocTrack& t = tracks.last();
            if (msfFrames(peek()) >= 0) {
                t.startBytes = msfFrames(next()) * kSector;
            } else {
                t.startBytes = t.bytes;
            }
        } else if (key == QLatin1String("INDEX")) {
            next();
        } else if (key == QLatin1String("FIFO")) {
            return fail(QStringLiteral("tracks read from a FIFO cannot be ripped"));
        }
        // COPY, NO, PRE_EMPHASIS, TWO_CHANNEL_AUDIO, FOUR_CHANNEL_AUDIO: flags only.
    }
    if (tracks.isEmpty()) {
        return fail(QStringLiteral("it names no track"));
    }
    QList<qint64> starts;
    QList<bool> audio;
    QList<int> numbers;
    QStringList refusals;
    qint64 disc = 0; // bytes
    for (int k = 0; k < tracks.size(); ++k) {
        TocTrack& t = tracks[k];
        // A track fills whole sectors; the rest of its last one is silence.
        const qint64 sectors = (t.bytes + kSector - 1) / kSector;
        if (sectors * kSector > t.bytes) {
            t.pieces.append({t.bytes, sectors * kSector - t.bytes, QString(), 0, false, !t.audio});
        }
        const qint64 startSectors =
            t.startBytes < 0 ? 0 : (std::min(t.startBytes, t.bytes) + kSector - 1) / kSector;
        starts.append(disc / kSector + startSectors);
        audio.append(t.audio);
        numbers.append(k + 1);
        refusals.append(t.refusal);
        for (ImagePiece p : t.pieces) {
            p.discByte += disc;
            if (p.bytes > 0) {
                m_pieces.append(p);
            }
        }
        disc += sectors * kSector;
    }
    finish(starts, audio, numbers, disc / kSector);
    for (int k = 0; k < m_tracks.size(); ++k) {
        m_tracks[k].refusal = refusals[k];
    }
    return true;
}

struct ImageSectorReader::Files {
    QHash<QString, std::shared_ptr<QFile>> open;
};

ImageSectorReader::ImageSectorReader(const ImageSheet& sheet)
    : m_sheet(sheet), m_files(new Files) {}

ImageSectorReader::~ImageSectorReader() {
    delete m_files;
}

bool ImageSectorReader::readSector(int sector, char* out) {
    const qint64 from = qint64(sector) * kSector;
    const qint64 to = from + kSector;
    std::memset(out, 0, kSector);
    qint64 covered = 0;
    const QList<ImagePiece>& pieces = m_sheet.pieces();
    // The first piece that ends after `from`.
    auto it =
        std::upper_bound(pieces.begin(), pieces.end(), from,
                         [](qint64 v, const ImagePiece& p) { return v < p.discByte + p.bytes; });
    for (; it != pieces.end() && it->discByte < to; ++it) {
        const ImagePiece& p = *it;
        if (p.data) {
            m_error = QStringLiteral("Sector %1 belongs to a data track, not audio.").arg(sector);
            return false;
        }
        const qint64 a = std::max(from, p.discByte);
        const qint64 b = std::min(to, p.discByte + p.bytes);
        if (b <= a) {
            continue;
        }
        covered += b - a;
        if (p.file.isEmpty()) {
            continue; // silence
        }
        std::shared_ptr<QFile>& f = m_files->open[p.file];
        if (!f) {
            f = std::make_shared<QFile>(p.file);
            if (!f->open(QIODevice::ReadOnly)) {
                m_error =
                    QStringLiteral("%1: %2").arg(QFileInfo(p.file).fileName(), f->errorString());
                f.reset();
                return false;
            }
        }
        char* dest = out + (a - from);
        if (!f->seek(p.fileOffset + (a - p.discByte)) || f->read(dest, b - a) != b - a) {
            m_error = QStringLiteral("%1 ends before sector %2 of the disc.")
                          .arg(QFileInfo(p.file).fileName())
                          .arg(sector);
            return false;
        }
        if (p.bigEndian) {
            for (qint64 i = 0; i + 1 < b - a; i += 2) {
                std::swap(dest[i], dest[i + 1]);
            }
        }
    }
    if (covered < kSector) {
        m_error = QStringLiteral("Sector %1 lies beyond the end of the image's data.").arg(sector);
        return false;
    }
    return true;
}

} // namespace sonvera::cd
