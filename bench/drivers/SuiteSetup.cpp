// Linked into a program to measure its start: points it at the bench's install folder and
// scratch root (BENCH_INSTALL, BENCH_SCRATCH) and keeps it from starting the launcher, before
// its main window is built.
#include "InstallPaths.h"
#include "ScratchRoot.h"

#include <QCoreApplication>

namespace {

void pointAtBenchInstall() {
    const QString install = QString::fromLocal8Bit(qgetenv("BENCH_INSTALL"));
    const QString scratch = QString::fromLocal8Bit(qgetenv("BENCH_SCRATCH"));
    if (!install.isEmpty()) {
        sonvera::setInstallFolder(install);
    }
    if (!scratch.isEmpty()) {
        sonvera::setScratchRoot(scratch);
    }
    sonvera::setLauncherEnabled(false);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(pointAtBenchInstall)
