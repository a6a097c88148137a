/*
 * Builds the cue sheet text from the disc's CD-TEXT and the ripped tracks, and reads each track's
 * pregap from an opened disc. cueSheetText first checks whether the track numbers run on, then
 * writes each FILE line in one pass. It looks one track ahead, so a pregap in the previous file is
 * written while that file is still open.
 */
#include "CueSheet.h"

#include "NewFile.h"

#include <QFileInfo>

#include <cdio/cdio.h>

namespace sonvera::cd {
namespace {

// Double quotes and control characters below 0x20 are replaced, so the value stays one quoted
// token on one line.
QString quoted(const QString& text) {
    QString t = text;
    t.replace(u'"', u'\'');
    for (QChar& c : t) {
        if (c.unicode() < 0x20) {
            c = u' ';
        }
    }
    return u'"' + t + u'"';
}

QString fileType(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("MP3")
               : QStringLiteral("WAVE");
}

void appendTexts(QString& out, const QString& indent, const TrackText& text) {
    if (!text.title.isEmpty()) {
        out += indent + QStringLiteral("TITLE ") + quoted(text.title) + u'\n';
    }
    if (!text.performer.isEmpty()) {
        out += indent + QStringLiteral("PERFORMER ") + quoted(text.performer) + u'\n';
    }
}

} // namespace

QByteArray cueSheetText(const DiscText& disc, const QList<CueTrack>& tracks) {
    QString out;
    appendTexts(out, QString(), {disc.album, disc.albumArtist});
    // Stays true only if each track is one more than the track before it. With zero or one track
    // the loop does not run, so it stays true.
    bool consecutive = true;
    for (int i = 1; i < tracks.size(); ++i) {
        consecutive = consecutive && tracks[i].number == tracks[i - 1].number + 1;
    }
    auto numberOf = [&](int i) {
        // For example, tracks 2 and 5 are not consecutive, so they become TRACK 02 and TRACK 03.
        const int number = consecutive ? tracks[i].number : tracks[0].number + i;
        return QStringLiteral("  TRACK %1 AUDIO\n").arg(number, 2, 10, QLatin1Char('0'));
    };
    // Whether track i's pregap lies at the end of the previous track's file.
    auto gapBefore = [&](int i) {
        // Also false for an index past the end, so the look-ahead from the last track writes
        // nothing. The pregap must lie between the previous track's start and this track's start.
        return i > 0 && i < tracks.size() && tracks[i - 1].number + 1 == tracks[i].number &&
               tracks[i].pregapSector >= tracks[i - 1].startSector &&
               tracks[i].pregapSector < tracks[i].startSector;
    };
    auto openTrack = [&](int i) {
        out += numberOf(i);
        appendTexts(out, QStringLiteral("    "), disc.track(tracks[i].number));
    };
    for (int i = 0; i < tracks.size(); ++i) {
        const CueTrack& t = tracks[i];
        out += QStringLiteral("FILE %1 %2\n").arg(quoted(t.fileName), fileType(t.fileName));
        if (!gapBefore(i)) {
            openTrack(i); // else its TRACK line stands under the previous file
        }
        out += QStringLiteral("    INDEX 01 00:00:00\n");
        if (gapBefore(i + 1)) {
            openTrack(i + 1);
            // The offset counts from the start of the current file. For example, a start of 1000
            // and a pregap at 1150 give 150 frames, so INDEX 00 is 00:02:00.
            out += QStringLiteral("    INDEX 00 ") +
                   msf(tracks[i + 1].pregapSector - t.startSector) + u'\n';
        }
    }
    return out.toUtf8();
}

QList<int> pregapSectors(CdIo_t* cdio) {
    QList<int> gaps;
    if (!cdio) {
        return gaps;
    }
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) {
        return gaps;
    }
    for (int t = first; t < first + count; ++t) {
        // A missing pregap becomes -1, the value CueTrack uses for none, so the list keeps one
        // entry per track.
        const lsn_t gap = cdio_get_track_pregap_lsn(cdio, static_cast<track_t>(t));
        gaps.append(gap == CDIO_INVALID_LSN ? -1 : int(gap));
    }
    return gaps;
}

} // namespace sonvera::cd
