#include "DiscText.h"

#include <QStringDecoder>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>

namespace sonvera::cd {
namespace {

// The CD library turns every .cue text from Latin-1 into UTF-8, so a sheet saved in UTF-8
// arrives encoded twice ("Ã¼" for "ü"). Such a text is all Latin-1 code points whose bytes
// are themselves valid UTF-8; a real Latin-1 text almost never is, so it is decoded once more.
QString undoDoubleEncoding(const QString& text) {
    bool wide = false;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return text;
        }
        wide = wide || c.unicode() > 0x7F;
    }
    if (!wide) {
        return text;
    }
    const QByteArray bytes = text.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? text : decoded;
}

QString field(const cdtext_t* text, cdtext_field_t key, int track) {
    const char* value = cdtext_get_const(text, key, static_cast<track_t>(track));
    return value ? undoDoubleEncoding(QString::fromUtf8(value).trimmed()) : QString();
}

} // namespace

TrackText DiscText::track(int number) const {
    const int i = number - firstTrack;
    return i >= 0 && i < tracks.size() ? tracks[i] : TrackText();
}

bool DiscText::isEmpty() const {
    if (!album.isEmpty() || !albumArtist.isEmpty()) {
        return false;
    }
    for (const TrackText& t : tracks) {
        if (!t.title.isEmpty() || !t.performer.isEmpty()) {
            return false;
        }
    }
    return true;
}

DiscText readDiscText(CdIo_t* cdio) {
    DiscText disc;
    if (!cdio) {
        return disc;
    }
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    cdtext_t* text = cdio_get_cdtext(cdio);
    if (!text || first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) {
        return disc;
    }
    disc.firstTrack = first;
    disc.album = field(text, CDTEXT_FIELD_TITLE, 0);
    disc.albumArtist = field(text, CDTEXT_FIELD_PERFORMER, 0);
    for (int t = first; t < first + count; ++t) {
        disc.tracks.append(
            {field(text, CDTEXT_FIELD_TITLE, t), field(text, CDTEXT_FIELD_PERFORMER, t)});
    }
    if (disc.isEmpty()) {
        return DiscText();
    }
    return disc;
}

} // namespace sonvera::cd
