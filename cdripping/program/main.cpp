// The CD ripping program: one running copy, its window, and the launcher at the end. Disc
// images named on the command line (or by a later start) are listed as drives.
#include "Dialogs.h"
#include "FileArguments.h"
#include "FocusRing.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ProgramOptions.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    const sonvera::ProgramInfo info{
        QStringLiteral("discora"), QStringLiteral("Discora"), QStringLiteral("[IMAGE]"),
        QStringLiteral("Rips audio CD tracks, or a disc image, to MP3, WAV, APE or WMA.")};
    QStringList images;
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info, &images)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Discora"));
    QApplication app(argc, argv);
    sonvera::useKeyboardAccess();
    sonvera::setScratchProgram(QStringLiteral("discora"));
    sonvera::setProductName(QStringLiteral("Discora"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("discora"));
    if (!instance.acquire(sonvera::handOverArguments(images))) {
        return 0;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    sonvera::discora::MainWindow window;
    sonvera::acceptHandOvers(instance, &window,
                             [&window](const QStringList& paths) { window.openImages(paths); });
    window.openImages(images);
    window.load();
    if (!window.hasEnded()) {
        window.show();
    }
    return app.exec();
}
