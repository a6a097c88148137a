#pragma once
// Output names the programs choose themselves never take the place of something that is
// there: the wanted name when it is free, else the first free "name (n).ext" for n = 2, 3,
// ... A name counts as taken when anything exists under it, a dangling link included.
#include <QString>
#include <functional>

namespace sonvera {

// True when anything (file, folder, link, even a dangling one) exists under `path`.
bool nameExists(const QString& path);

// `wanted` when `isTaken` says no, else the first "stem (n).ext" that it says is free.
QString numberedFreeName(const QString& wanted,
                         const std::function<bool(const QString&)>& isTaken = nameExists);

} // namespace sonvera
