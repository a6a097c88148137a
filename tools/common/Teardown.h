#pragma once
// How a tool ends when it is stopped from outside: by INT, TERM, HUP or QUIT, or because its
// caller went away (its standard output or error can no longer be written). Either way the
// encoder child is killed at once, a named temporary of the output is removed, and the tool
// exits with a non-zero code. SIGPIPE is ignored so that a caller that goes away shows as a
// write error instead of killing the tool before it can clean up. The state lives in plain
// storage that the signal handler may touch safely.
#include <QByteArray>
#include <sys/types.h>

class QProcess;

namespace sonvera::tools {

// Installs the handlers and makes sure standard input, output and error are open (a descriptor
// the tool opens must never take one of their numbers). Call first thing in main().
void prepareTeardown();

// Makes the child that `process` starts die with this tool, even when the tool is killed, and
// gives it back the default SIGPIPE.
void bindChildToTool(QProcess& process);

// The child that writes the output (0: none).
void setTeardownChild(pid_t pid);
// The named file to remove when the tool is stopped (empty: none).
void setTeardownFile(const QByteArray& nativePath);

// The caller is gone: clean up and exit with a non-zero code. Does not return.
[[noreturn]] void leaveNow();

} // namespace sonvera::tools
