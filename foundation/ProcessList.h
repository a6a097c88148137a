#pragma once
// Looking up and ending the suite's own tools by executable name (the kernel's command name),
// letter case ignored. A run waits only for tools that descend from this program, so that the
// user's own jobs and other programs' tools of the same name never keep it waiting; the
// clean-up of strays left by an earlier run ends only processes of this user whose command
// line names this program's own scratch folder. Zombies (already ended) never count.
#include <QString>
#include <QtGlobal>

namespace sonvera {

// Whether a live process of that name runs below this program (a child, or a child's child).
bool IsProcessRunning(const QString& name);

// Ends every process of this user with that name whose command line names `folder` (an
// argument that is the folder or lies under it): asks each to end, and forces the ones still
// there after a second; passes over any it cannot end and never ends this program. Returns
// whether none is left.
bool KillStrayProcesses(const QString& name, const QString& folder);
// Whether such a stray is there.
bool IsStrayProcessRunning(const QString& name, const QString& folder);

// Asks every process below this program (its tools and the processes they started) to end;
// used when the program closes mid-run so that the exit does not wait for a tool. Returns how
// many were asked.
int EndOwnChildProcesses();

// The command name of one process, or an empty text when it is gone or already ended
// (a zombie). The runner uses it to look at its own child without walking every process.
QString processName(qint64 pid);

// Whether a command name is `name` by the rules above (case ignored; the kernel keeps only
// the first 15 bytes of a name, so a longer `name` is cut the same way).
bool processNameMatches(const QString& commandName, const QString& name);

} // namespace sonvera
