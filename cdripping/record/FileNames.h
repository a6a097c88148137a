#pragma once
// The names of ripped files built from CD-TEXT: "07 - Title" and "Artist - 07 - Title"
// (two-digit track number), without extension. Characters no Linux file name can hold are
// replaced so the name stays readable: "/" becomes "-", NUL and control characters (tabs and
// line breaks too) become spaces, runs of spaces shrink to one, and the ends are trimmed; a
// double quote becomes a single one, since a cue sheet could not name the file otherwise. A
// name stays within 200 bytes of UTF-8, so an extension and a collision number still fit in
// the 255 a file system allows. Without a title the name is empty: the caller keeps the
// plain "Track N".
#include "DiscText.h"

#include <QString>

namespace sonvera::cd {

enum class NamePattern {
    TrackNumber,       // "Track N": the caller's own rule
    NumberTitle,       // "07 - Title"
    ArtistNumberTitle, // "Artist - 07 - Title" (the track's performer, else the album's)
};

// The name of track `number` by `pattern`; empty for TrackNumber or when the track has no
// title (or, for ArtistNumberTitle, no performer).
QString trackFileStem(NamePattern pattern, const DiscText& disc, int number);

// A text made fit to be (part of) a file name by the rules above.
QString safeFileName(const QString& text);

} // namespace sonvera::cd
