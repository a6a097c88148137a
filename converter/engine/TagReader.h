#pragma once
// Reading the four carried tags out of the tag listing of a FLAC input: every occurrence of
// "ARTIST=", "TITLE=", "ALBUM=" or "COMMENT=" anywhere in the text, followed by a line feed,
// sets that tag to the characters between; the last occurrence wins. Letter case does not
// matter: Vorbis comment names are case-insensitive, and taggers write them either way.
#include "CommandTable.h"

namespace sonvera::morphix {

// Updates `tags` from `listing`; tags without a complete occurrence keep their value.
void readTags(const QString& listing, Tags& tags);

} // namespace sonvera::morphix
