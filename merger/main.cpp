// Fusilo, the merger: one running copy, message boxes for the user, the main window.
#include "ArtKit.h"
#include "Dialogs.h"
#include "Messages.h"
#include "ProgramOptions.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    const sonvera::ProgramInfo info{
        QStringLiteral("fusilo"), QStringLiteral("Fusilo"), QStringLiteral("[FILE|FOLDER]..."),
        QStringLiteral("Joins WAV, MP3, OGG and FLAC files into one MP3.")};
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Fusilo"));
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
