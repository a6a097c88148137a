// Morphix, the converter: one instance at a time, message boxes and real dialogs, the main
// window.
#include "Dialogs.h"
#include "Messages.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    sonvera::setScratchProgram(QStringLiteral("morphix"));
    QApplication::setApplicationName(QStringLiteral("Morphix"));
    sonvera::setProductName(QStringLiteral("Morphix"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("morphix"));
    if (!instance.acquire()) {
        return 0;
    }
    sonvera::morphix::frmMain window;
    window.show();
    return app.exec();
}
