#pragma once
// Ending the tools this program started, and the processes they started in turn, by process
// id: used when the program closes in the middle of a run so that the exit does not wait for
// an encoder to finish. Processes of other programs, even with the same name, are left alone.
// (A candidate for the foundation's process helpers.)

namespace sonvera::morphix {

// Sends SIGTERM to every descendant of this process; returns how many were signalled.
int endOwnChildProcesses();

} // namespace sonvera::morphix
