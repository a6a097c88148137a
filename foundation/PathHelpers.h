#pragma once
// Cutting file names, base names and folders out of paths. "/" is the only separator.
#include <QString>

namespace sonvera {

// Characters after the last "/"; the whole path when it has none; empty when the path is
// empty or ends in "/".
QString FileNameOfPath(const QString& path);

// FileNameOfPath up to, not including, its FIRST "." ("live.at.home.mp3" gives "live");
// empty when the file name begins with ".".
QString BaseNameOfPath(const QString& path);

// The folder part of a path up to and including its last "/"; empty when there is none.
QString ParsePath(const QString& path);

// The name without its trailing run of NUL and space characters.
QString TrimNullPadding(const QString& name);

} // namespace sonvera
