// Fusilo, the merger: one running copy, message boxes for the user, the main window.
#include "ArtKit.h"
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
#include <QUrl>

int main(int argc, char** argv) {
    const sonvera::ProgramInfo info{
        QStringLiteral("fusilo"), QStringLiteral("Fusilo"), QStringLiteral("[FILE|FOLDER]..."),
        QStringLiteral("Joins WAV, MP3, OGG and FLAC files into one MP3.")};
    QStringList files;
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info, &files)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Fusilo"));
    QApplication app(argc, argv);
    sonvera::useKeyboardAccess();
    sonvera::setScratchProgram(QStringLiteral("fusilo"));
    QApplication::setApplicationName(QStringLiteral("Fusilo"));
    sonvera::setProductName(QStringLiteral("Fusilo"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("fusilo"));
    if (!instance.acquire(sonvera::handOverArguments(files))) {
        return 0;
    }
    QApplication::setWindowIcon(sonvera::art::programIcon(sonvera::art::Product::Fusilo));
    fusilo::frmMain window;
    // Files and folders named on the command line, now or by a later start, are queued in
    // order as a drop on the list queues them.
    const auto queue = [&window](const QStringList& named) {
        QList<QUrl> urls;
        for (const QString& path : sonvera::filesOfArguments(named)) {
            urls.append(QUrl::fromLocalFile(path));
        }
        window.dropFiles(urls);
    };
    sonvera::acceptHandOvers(instance, &window, queue);
    window.show();
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &window, [queue, files] { queue(files); });
    }
    return app.exec();
}
