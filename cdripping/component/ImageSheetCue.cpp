// The reader of cue sheets.
#include "ImageSheet.h"

#include "SheetWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace sonvera::cd {

using namespace sheet;

bool ImageSheet::readCue(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Relative file names in the sheet are resolved against this folder by locate.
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
    // The words keep a "\n" entry for each line end, which the arg helper and the line skip below
    // stop at.
    const QStringList w = words(sheetText(file));
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    for (int i = 0; i < w.size(); ++i) {
        const QString key = w[i].toUpper();
        auto arg = [&](int k) {
            // Returns an empty string past the end of the current line, so a missing argument
            // never takes a word from the next line.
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
                // The samples of a raw file start at its first byte and run to its end.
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
                // A mode such as "MODE1/2048" gives 2048 bytes per sector. CDG without a size
                // gives 2448, and any other mode gives 2352.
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
            // A PREGAP position that cannot be read counts as no pregap.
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
        // Frames before the first index 01 of a file go onto the disc ahead of this track's start.
        // The piece takes this track's audio or data mode.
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
            // A pregap is silence inserted on the disc and takes no bytes of the file.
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
            // Adds up each earlier track's frames at that track's own sector size. For example, a
            // MODE1/2048 track at index 0 followed by this track at index 100 puts this track at
            // byte 100 × 2048 = 204800.
            byte = tracks[j].index1 * tracks[j].sectorBytes;
            for (int m = j; m < k; ++m) {
                byte += (tracks[m + 1].index1 - tracks[m].index1) * tracks[m].sectorBytes;
            }
        }
        qint64 sectors = 0;
        QString refusal;
        if (lastInFile) {
            // The last track of a file runs to the file's end, rounded up to whole sectors. For
            // example, 3000 bytes left at 2352 per sector make 2 sectors.
            const qint64 left = std::max<qint64>(f.bytes - byte, 0);
            sectors = (left + t.sectorBytes - 1) / t.sectorBytes;
            if (byte >= f.bytes) {
                refusal = QStringLiteral("Track %1 starts beyond the end of the image's data.")
                              .arg(t.number);
            }
        } else {
            // A track that is not the last of its file is exactly as long as the distance to the
            // next index 01.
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
            // held is the part of the track the file really has, from 0 up to the track's full
            // length.
            const qint64 held = std::clamp<qint64>(f.bytes - byte, 0, sectors * kSector);
            if (held > 0) {
                m_pieces.append(
                    {disc * kSector, held, f.path, f.offset + byte, f.bigEndian, false});
            }
            // A refused track gets no padding, so the sectors its file lacks stay uncovered and
            // ImageSectorReader refuses them.
            if (refusal.isEmpty() && held < sectors * kSector) {
                // The file ends inside its last sector: the rest of the sector is silence.
                m_pieces.append(
                    {disc * kSector + held, sectors * kSector - held, QString(), 0, false, false});
            }
        } else {
            // Data sectors get a piece with no file that is marked data, so reading them as audio
            // is refused.
            m_pieces.append({disc * kSector, sectors * kSector, QString(), 0, false, true});
        }
        disc += sectors;
        refusals.append(refusal);
    }
    // The disc's total is passed as the lead-out. finish adds one track per start in this order,
    // so refusals[k] belongs to m_tracks[k].
    finish(starts, audio, numbers, disc);
    for (int k = 0; k < m_tracks.size(); ++k) {
        m_tracks[k].refusal = refusals[k];
    }
    return true;
}

} // namespace sonvera::cd
