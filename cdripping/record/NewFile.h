#pragma once
// Writes a small file the rip adds beside its tracks (cue sheet, log) so that it appears
// under its name only when complete: the bytes go to a hidden temporary in the same folder,
// which is then renamed to the name, and never in place of anything already there.
#include <QByteArray>
#include <QString>

namespace sonvera::cd {

// False, with the file's name and the cause in `error`, when the file could not be written
// or its name is taken.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error);

// Frames of 1/75 s as MM:SS:FF, the form cue sheets and rip logs use.
QString msf(int frames);

} // namespace sonvera::cd
