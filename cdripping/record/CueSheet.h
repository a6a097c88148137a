#pragma once
// The cue sheet of a rip: one FILE per ripped track, the disc's TITLE and PERFORMER and each
// track's from CD-TEXT when known, each track's INDEX 01 at the start of its file.
//
// Each file holds its track from INDEX 01 to the next track's INDEX 01, so a track's pregap
// (the part of the disc between its INDEX 00 and INDEX 01) sits at the end of the previous
// track's file. The sheet says so in the usual way for such rips: the next TRACK line, its
// texts and its INDEX 00 stand under the previous FILE, at the pregap's offset in that file,
// and its own FILE line follows with INDEX 01 00:00:00. A pregap is written only when the
// previous track is in the sheet too.
//
// Tracks keep their numbers on the disc when they follow each other; a rip with holes (tracks
// 2 and 5) is numbered on from the first one (2, 3), since a sheet's numbers must run on.
// Texts are UTF-8; a double quote in a text becomes a single one. The file type is MP3 for
// .mp3 files and WAVE for all others.
#include "DiscText.h"

#include <QByteArray>
#include <QList>
#include <QString>

typedef struct _CdIo CdIo_t;

namespace sonvera::cd {

struct CueTrack {
    int number = 0;        // on the disc
    QString fileName;      // as the sheet names it, relative to the sheet's folder
    int startSector = 0;   // INDEX 01 on the disc
    int pregapSector = -1; // INDEX 00 on the disc, -1 when the track has none
};

QByteArray cueSheetText(const DiscText& disc, const QList<CueTrack>& tracks);

// The INDEX 00 of each track of an opened disc or image, in disc order: -1 where the track
// has no pregap or the drive does not tell.
QList<int> pregapSectors(CdIo_t* cdio);

} // namespace sonvera::cd
