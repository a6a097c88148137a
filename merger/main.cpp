// Fusilo, the merger: one running copy, message boxes for the user, the main window.
#include "ArtKit.h"
#include "Dialogs.h"
#include "Messages.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sonvera::setScratchProgram(QStringLiteral("fusilo"));
    QApplication::setApplicationName(QStringLiteral("Fusilo"));
    sonvera::setProductName(QStringLiteral("Fusilo"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("fusilo"));
    if (!instance.acquire()) {
        return 0;
    }
    QApplication::setWindowIcon(sonvera::art::programIcon(sonvera::art::Product::Fusilo));
    fusilo::frmMain window;
    window.show();
    return app.exec();
}
