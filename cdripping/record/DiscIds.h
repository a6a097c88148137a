#pragma once
// The identities of a disc computed from its table of contents, as the online databases know
// it: the freedb (CDDB) disc ID and the three AccurateRip IDs. Track starts are taken as the
// drive reports them (sector 0 is the start of the program area).
//
// freedb counts from the start of the lead-in, 150 sectors earlier: the digit sums of every
// track's start in whole seconds, modulo 255, in the top byte; the playing time from the first
// track to the lead-out in seconds in the middle two; the number of tracks (data tracks too)
// in the low byte.
// AccurateRip: over the audio tracks only, id1 is the sum of their starts plus the lead-out,
// id2 the sum of each start (at least 1) times the track's number plus the lead-out times
// (audio tracks + 1); the third ID is the freedb one.
#include "TrackList.h"

#include <QString>

namespace sonvera::cd {

struct DiscIds {
    quint32 freedb = 0;
    quint32 accurateRip1 = 0;
    quint32 accurateRip2 = 0;
    int audioTracks = 0;

    bool isValid() const { return audioTracks > 0; }
    // "dBAR-012-0012f4a2-00b3c5a8-a40c2c0c": the name of the disc's AccurateRip entry.
    QString accurateRipName() const;
    // "a40c2c0c"
    QString freedbText() const;
};

// The IDs of a table of contents whose last entry is the lead-out (numbered 0xAA, as the
// drive lists it); invalid without one or without an audio track.
DiscIds discIds(const TrackList& toc);

} // namespace sonvera::cd
