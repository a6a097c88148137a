#pragma once
// The CD library reports through one log handler for the whole process, and its own handler
// ends the program on an error message. installCdioLog() puts ours in its place (once; any
// later call does nothing): it never ends the program and prints nothing, but keeps the last
// warning or error so that the caller can say why a disc or image could not be opened.
#include <QString>

namespace sonvera::cd {

void installCdioLog();
// The last warning or error the library reported since the previous call, or empty.
QString takeCdioMessage();

} // namespace sonvera::cd
