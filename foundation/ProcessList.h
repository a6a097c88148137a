#pragma once
// Looking up and ending processes by executable name (the kernel's command name), letter
// case ignored. Only processes of this user count; zombies (already ended) do not.
#include <QString>

namespace sonvera {

bool IsProcessRunning(const QString& name);

// Ends every process of this user with that name; passes over any it cannot end.
void KillProcessesByName(const QString& name);

} // namespace sonvera
