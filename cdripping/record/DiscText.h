#pragma once
// The names a disc carries in its CD-TEXT: the album's title and performer and each track's
// title and performer, read through the CD library from a drive or from an image (a .cue's
// TITLE/PERFORMER lines or the binary file its CDTEXTFILE names, a .toc's CD_TEXT block).
// Only the first language block is read. Texts come out as the library gives them, trimmed;
// a .cue written in UTF-8 is taken as UTF-8 (the library reads every .cue as Latin-1). A
// field the disc does not have stays empty: nothing is made up here.
#include <QList>
#include <QString>

typedef struct _CdIo CdIo_t;

namespace sonvera::cd {

struct TrackText {
    QString title;
    QString performer;
};

struct DiscText {
    QString album;
    QString albumArtist;
    int firstTrack = 1;      // the disc's number for tracks[0]
    QList<TrackText> tracks; // one per track of the disc, in disc order

    // The text of track `number` (the disc's numbering); empty when there is none.
    TrackText track(int number) const;
    // True when the disc has no text at all.
    bool isEmpty() const;
};

// Reads the CD-TEXT of an opened drive or image; an empty DiscText when it has none.
DiscText readDiscText(CdIo_t* cdio);

} // namespace sonvera::cd
