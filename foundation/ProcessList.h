#pragma once
// Looking up and ending processes by executable name (the kernel's command name), letter
// case ignored. Only processes of this user count; zombies (already ended) do not.
#include <QString>
#include <QtGlobal>

namespace sonvera {

bool IsProcessRunning(const QString& name);

// Ends every process of this user with that name: asks each to end, and forces the ones
// still there after a second; passes over any it cannot end.
void KillProcessesByName(const QString& name);

// The command name of one process, or an empty text when it is gone or already ended
// (a zombie). The runner uses it to look at its own child without walking every process.
QString processName(qint64 pid);

// Whether a command name is `name` by the rules above (case ignored; the kernel keeps only
// the first 15 bytes of a name, so a longer `name` is cut the same way).
bool processNameMatches(const QString& commandName, const QString& name);

} // namespace sonvera
