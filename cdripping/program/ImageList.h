#pragma once
// The disc images the user opened, kept in the CD component's image list
// (CdDrive::imageListFile(), one path a line): each stands as one more drive at every start.
#include <QString>

namespace sonvera::discora {

// The filter of the open dialog, and whether a path names a disc image by its extension
// (.cue, .toc, .nrg in any letter case).
QString discImageFilter();
bool isDiscImageName(const QString& path);

// Adds the image's absolute path to the list unless the list names it already (a relative
// line is taken from the list's folder). False, with the cause in `error`, when it is no
// existing disc image or the list cannot be written.
bool rememberImage(const QString& path, QString* error);

} // namespace sonvera::discora
