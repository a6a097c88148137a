/*
 * Returns true when the scratch root can be made; otherwise shows why as a critical message,
 * starts the launcher and returns false.
 */
#include "ProgramStart.h"

#include "InstallPaths.h"
#include "Messages.h"
#include "ScratchRoot.h"

namespace sonvera {

bool scratchRootOrEnd() {
    QString problem;
    if (ensureScratchRoot(&problem)) {
        return true;
    }
    showMessage(problem, MessageIcon::Critical);
    startLauncher();
    return false;
}

} // namespace sonvera
