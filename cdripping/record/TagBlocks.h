#pragma once
// The tag blocks of the four file formats, built from a track's tags; each is empty when the
// tags are, and leaves out the fields that are empty. Texts are UTF-8.
//  - WAV: a RIFF "LIST" chunk of type "INFO" with INAM (title), IART (artist), IPRD (album)
//    and ITRK (track number), to be put after the data chunk (appendWavInfo does it).
//  - APE: an APEv2 tag with header and footer, items Title, Artist, Album and Track ("7/12"),
//    to be appended to the file (appendApeTag does it).
//  - MP3: an ID3v2.4 tag with TIT2, TPE1, TALB and TRCK ("7/12"), to be written before the
//    first MPEG frame; an encoder that rewrites its first (LAME/Xing) frame at the end must
//    then write it right after the tag, not at the start of the file.
#include "TrackTags.h"

#include <QByteArray>

namespace sonvera::cd {

QByteArray wavInfoList(const TrackTags& tags);
QByteArray apeV2Tag(const TrackTags& tags);
QByteArray id3v2Tag(const TrackTags& tags);

} // namespace sonvera::cd
