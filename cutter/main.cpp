// The cutter program: one skinned main window.
#include "Dialogs.h"
#include "Messages.h"
#include "ProgramOptions.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    const sonvera::ProgramInfo info{
        QStringLiteral("trimora"), QStringLiteral("Trimora"), QStringLiteral("[FILE]"),
        QStringLiteral(
            "Cuts a section out of an audio or video file and saves it as MP3, WMA, WAV or AMR.")};
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Trimora"));
    QApplication app(argc, argv);
    sonvera::setScratchProgram(
        QStringLiteral("trimora/%1").arg(QCoreApplication::applicationPid()));
    QApplication::setApplicationName(QStringLiteral("Trimora"));
    sonvera::setProductName(QStringLiteral("Trimora"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    auto* window = new trimora::frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
