/*
 * Turns CD-TEXT into file name stems. trackFileStem picks the track's title and performer, falling
 * back to the album artist, and joins them by the pattern. safeFileName then replaces characters
 * and cuts the length.
 */
#include "FileNames.h"

namespace sonvera::cd {
namespace {

constexpr int kMaxNameBytes = 200;

} // namespace

QString safeFileName(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'/') {
            out += u'-';
        } else if (c == u'"') {
            out += u'\'';
        } else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                   c.category() == QChar::Separator_Paragraph) {
            out += u' ';
        } else {
            out += c;
        }
    }
    // simplified() turns runs of the replacement spaces into one space and trims both ends.
    out = out.simplified();
    // Cut at whole characters (never through a surrogate pair) until the UTF-8 fits.
    while (out.toUtf8().size() > kMaxNameBytes) {
        // A low surrogate at the end means the last character takes two UTF-16 units, so both are
        // removed together.
        out.chop(out.size() >= 2 && out.back().isLowSurrogate() ? 2 : 1);
    }
    // Cutting can leave a space at the end, so the text is trimmed again.
    out = out.trimmed();
    // "." and ".." name folders, not files.
    if (out == QLatin1String(".") || out == QLatin1String("..")) {
        out.clear();
    }
    return out;
}

QString trackFileStem(NamePattern pattern, const DiscText& disc, int number) {
    const TrackText track = disc.track(number);
    const QString title = track.title;
    const QString artist = track.performer.isEmpty() ? disc.albumArtist : track.performer;
    const QString nn = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    switch (pattern) {
    case NamePattern::NumberTitle:
        if (!title.isEmpty()) {
            return safeFileName(nn + QStringLiteral(" - ") + title);
        }
        break;
    case NamePattern::ArtistNumberTitle:
        if (!title.isEmpty() && !artist.isEmpty()) {
            return safeFileName(artist + QStringLiteral(" - ") + nn + QStringLiteral(" - ") +
                                title);
        }
        break;
    case NamePattern::TrackNumber:
        break;
    }
    // Reached for TrackNumber and whenever a needed text is missing. The empty result tells the
    // caller to use its own name.
    return {};
}

} // namespace sonvera::cd
