/*
 * Builds a track's tags from the disc's CD-TEXT and turns them into text: the track number as
 * "n/total", and key-value pairs for libavformat that leave out empty fields.
 */
#include "TrackTags.h"

namespace sonvera::cd {

QString TrackTags::numberText() const {
    return total > 0 ? QStringLiteral("%1/%2").arg(number).arg(total) : QString::number(number);
}

TrackTags trackTags(const DiscText& disc, int number, int total) {
    TrackTags tags;
    // Without CD-TEXT even number and total stay 0, so isEmpty holds and writers write nothing.
    if (disc.isEmpty()) {
        return tags;
    }
    const TrackText track = disc.track(number);
    tags.title = track.title;
    tags.artist = track.performer.isEmpty() ? disc.albumArtist : track.performer;
    tags.album = disc.album;
    tags.number = number;
    tags.total = total;
    return tags;
}

QList<QPair<QByteArray, QString>> libavMetadata(const TrackTags& tags) {
    QList<QPair<QByteArray, QString>> keys;
    if (tags.isEmpty()) {
        return keys;
    }
    const QPair<QByteArray, QString> all[] = {{"title", tags.title},
                                              {"artist", tags.artist},
                                              {"album", tags.album},
                                              {"track", QString::number(tags.number)}};
    for (const auto& key : all) {
        if (!key.second.isEmpty()) {
            keys.append(key);
        }
    }
    return keys;
}

} // namespace sonvera::cd
