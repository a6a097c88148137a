#pragma once
// What a ripped file may say about its track: only what the disc's CD-TEXT says. A disc
// without CD-TEXT gives no tags at all (no "Unknown album", no "Track N": no tag is better
// than a made-up one); a field the disc lacks is left out.
#include "DiscText.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sonvera::cd {

struct TrackTags {
    QString title;
    QString artist; // the track's performer, else the album's
    QString album;
    int number = 0; // the track's number on the disc
    int total = 0;  // the disc's number of tracks

    // True when there is nothing to write.
    bool isEmpty() const { return title.isEmpty() && artist.isEmpty() && album.isEmpty(); }
    // "7/12", or "7" when the total is unknown.
    QString numberText() const;
};

// The tags of track `number` of a disc of `total` tracks; empty without CD-TEXT.
TrackTags trackTags(const DiscText& disc, int number, int total);

// The metadata for a file written through libavformat (the WMA writer): generic keys
// ("title", "artist", "album", "track"), which its ASF writer stores as Title, Author,
// WM/AlbumTitle and WM/TrackNumber. Empty when the tags are.
QList<QPair<QByteArray, QString>> libavMetadata(const TrackTags& tags);

} // namespace sonvera::cd
