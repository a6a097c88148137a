// Morphix, the converter: one instance at a time, message boxes and real dialogs, the main
// window.
#include "Dialogs.h"
#include "FileArguments.h"
#include "FocusRing.h"
#include "Messages.h"
#include "ProgramOptions.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"
#include "frmMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    const sonvera::ProgramInfo info{
        QStringLiteral("morphix"), QStringLiteral("Morphix"), QStringLiteral("[FILE|FOLDER]..."),
        QStringLiteral(
            "Converts audio and video files to MP3, WMA, OGG, WAV, FLAC, AC3, AAC, AMR or MPG.")};
    QStringList files;
    // The command line is answered before any QApplication exists; a returned status ends the
    // program with it.
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info, &files)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Morphix"));
    QApplication app(argc, argv);
    sonvera::useKeyboardAccess();
    sonvera::setScratchProgram(QStringLiteral("morphix"));
    QApplication::setApplicationName(QStringLiteral("Morphix"));
    sonvera::setProductName(QStringLiteral("Morphix"));
    sonvera::useMessageBoxes();
    // The program ends with 1 when no scratch root is ready, before any window.
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("morphix"));
    // acquire receives the files packed by handOverArguments; when it fails, this instance exits
    // with 0, not an error.
    if (!instance.acquire(sonvera::handOverArguments(files))) {
        return 0;
    }
    sonvera::morphix::frmMain window;
    // One queueing path is shared by hand-overs from later instances and by this instance's own
    // files.
    const auto queue = [&window](const QStringList& named) { window.queueNamed(named); };
    sonvera::acceptHandOvers(instance, &window, queue);
    window.show();
    if (!files.isEmpty()) {
        // A zero timer defers queueing until the event loop runs, after the window is shown.
        QTimer::singleShot(0, &window, [queue, files] { queue(files); });
    }
    return app.exec();
}
