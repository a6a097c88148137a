#pragma once
// Puts a track's tags into a finished WAV or APE file in place, by appending: meant for the
// rip's own file while it still has its temporary name. A file that is not of the expected
// kind is left as it was; with empty tags nothing is written. Failures name the file and the
// cause.
#include "TrackTags.h"

namespace sonvera::cd {

// Appends a LIST/INFO chunk after the file's last chunk (with the pad byte an odd-sized chunk
// before it needs) and corrects the RIFF size.
bool appendWavInfo(const QString& path, const TrackTags& tags, QString* error);

// Appends an APEv2 tag, in place of one the file already ends with.
bool appendApeTag(const QString& path, const TrackTags& tags, QString* error);

} // namespace sonvera::cd
