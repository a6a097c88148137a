// The reader of disc-at-once tables of contents.
#include "ImageSheet.h"

#include "SheetWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace sonvera::cd {

using namespace sheet;

// Reads a disc-at-once table of contents into image pieces laid out on one continuous disc, with
// each track's start sector, and hands them to finish. On failure it sets *error, which must not
// be null, and returns false.
bool ImageSheet::readToc(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList w = words(sheetText(file));
    // Statements here are not bound to lines, so the line ends from words are dropped and the
    // words are read as one stream.
    w.removeAll(QStringLiteral("\n"));
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    // One entry is kept per TRACK statement. bytes counts disc bytes in 2352-byte sectors even for
    // data tracks, so data lengths are scaled to that size. A startBytes of -1 means index 1 lies
    // at the track's begin.
    struct TocTrack {
        bool audio = true;
        qint64 sectorBytes = kSector; // of a data track's files
        qint64 bytes = 0;             // disc bytes so far (2352 per sector)
        qint64 startBytes = -1;       // where index 1 lies, from the track's begin
        QString refusal;
        QList<ImagePiece> pieces; // discByte from the track's begin
    };
    QList<TocTrack> tracks;
    // The file bytes per sector for each data mode; the RAW modes hold whole 2352-byte sectors.
    static const QHash<QString, qint64> dataSectors = {
        {QStringLiteral("MODE0"), 2336},       {QStringLiteral("MODE1"), 2048},
        {QStringLiteral("MODE1_RAW"), 2352},   {QStringLiteral("MODE2"), 2336},
        {QStringLiteral("MODE2_RAW"), 2352},   {QStringLiteral("MODE2_FORM1"), 2048},
        {QStringLiteral("MODE2_FORM2"), 2324}, {QStringLiteral("MODE2_FORM_MIX"), 2336}};
    // A length or position: MSF in blocks, else a number of samples (audio) or bytes (data).
    auto amount = [&](const QString& text, bool audioTrack, qint64 blockBytes) -> qint64 {
        // An MSF position counts blocks, so "00:02:00" gives 150 frames, or 352800 bytes in
        // 2352-byte blocks. A plain number of audio samples counts 4 bytes each, so "588" gives
        // 2352. Any other text gives -1.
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
        // Past the last word, next returns an empty word. A missing argument then fails as an
        // unknown mode or as an invalid length.
        auto next = [&]() { return i + 1 < w.size() ? w[++i] : QString(); };
        auto peek = [&]() { return i + 1 < w.size() ? w[i + 1] : QString(); };
        auto isAmount = [&](const QString& s) {
            // A word starting with a digit counts as a position, so a file's optional start and
            // length are told apart from the next keyword.
            return msfFrames(s) >= 0 || (!s.isEmpty() && s[0].isDigit());
        };
        if (key == QLatin1String("CD_TEXT")) {
            // Skips the braced block, counting nested braces; an unclosed block runs to the end.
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
            // Any mode other than AUDIO makes a data track, and a mode not in the table fails the
            // whole read.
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
            // The 1-based number used in refusal messages.
            ++number;
        } else if (tracks.isEmpty()) {
            // Every word before the first TRACK is ignored.
            continue; // the disc's own statements (CD_DA, CD_ROM, ...)
        } else if (key == QLatin1String("SILENCE") || key == QLatin1String("ZERO") ||
                   key == QLatin1String("PREGAP")) {
            TocTrack& t = tracks.last();
            // ZERO may give modes before its length; words are skipped until a position or the
            // end.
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
                // Rounds up to whole sectors and scales to 2352. For example, 5000 MODE1 bytes
                // make 3 sectors, or 7056 disc bytes.
                bytes = (bytes + t.sectorBytes - 1) / t.sectorBytes * kSector;
            }
            if (key == QLatin1String("PREGAP")) {
                // Index 1 follows the pregap.
                t.startBytes = t.bytes + bytes;
            }
            // Records this length at the track's current end, without a file.
            t.pieces.append({t.bytes, bytes, QString(), 0, false, !t.audio});
            t.bytes += bytes;
        } else if (key == QLatin1String("FILE") || key == QLatin1String("AUDIOFILE") ||
                   key == QLatin1String("DATAFILE")) {
            TocTrack& t = tracks.last();
            const QString name = next();
            ImagePiece p;
            p.file = locate(folder, name);
            p.data = !t.audio;
            // A file that cannot be found fails the whole read.
            if (!QFileInfo(p.file).isFile()) {
                return fail(QStringLiteral("the file %1 is missing").arg(name));
            }
            // The file's samples (or data) begin after a WAVE file's header and the
            // statement's #offset.
            qint64 held = QFileInfo(p.file).size();
            // A .wav name is read as WAVE from its data chunk. Any other audio file is taken as
            // raw, big-endian samples.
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
                // Never below zero: 1000 bytes held with #1200 leave 0.
                held = std::max<qint64>(held - skip, 0);
            }
            qint64 start = 0;
            // DATAFILE gives only a length. With FILE, a single position is the start, and "FILE x
            // 0 03:00:00" is start 0 with a length of 3 minutes.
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
            // A refusal only marks the track, and reading goes on. An empty file with no start or
            // length is not refused.
            if (start >= held && (length > 0 || start > 0)) {
                t.refusal = QStringLiteral("Track %1 starts beyond the end of the image's data.")
                                .arg(number);
            } else if (length > 0 && start + length > held) {
                t.refusal =
                    QStringLiteral("Track %1 ends beyond the end of the image's data.").arg(number);
            }
            if (length == 0) {
                // A length of 0 runs to the end of the file's data.
                length = std::max<qint64>(held - start, 0);
            }
            if (!t.audio) {
                length = (length + t.sectorBytes - 1) / t.sectorBytes * kSector;
            }
            // Pieces are placed from the track's begin and moved onto the disc later.
            p.discByte = t.bytes;
            p.bytes = length;
            t.pieces.append(p);
            t.bytes += length;
        } else if (key == QLatin1String("START")) {
            TocTrack& t = tracks.last();
            if (msfFrames(peek()) >= 0) {
                // START with MSF places index 1 from the track's begin; without one, it uses the
                // current end.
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
        // The absolute sector is the sectors of all earlier tracks plus the start within this one.
        starts.append(disc / kSector + startSectors);
        audio.append(t.audio);
        numbers.append(k + 1);
        refusals.append(t.refusal);
        for (ImagePiece p : t.pieces) {
            p.discByte += disc;
            // Zero-length pieces are dropped.
            if (p.bytes > 0) {
                m_pieces.append(p);
            }
        }
        // Each track ends on a sector boundary, so the next one starts on one.
        disc += sectors * kSector;
    }
    // The last argument is the lead-out sector, the disc's length in sectors.
    finish(starts, audio, numbers, disc / kSector);
    for (int k = 0; k < m_tracks.size(); ++k) {
        // Refusals are copied by position onto the tracks that finish built.
        m_tracks[k].refusal = refusals[k];
    }
    return true;
}

} // namespace sonvera::cd
