// The cutter program: one skinned main window.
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
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// Opens the first of the files as a drop of it does; a name that is no file is said.
void openFirst(trimora::frmMain* window, const QStringList& files) {
    const QString& path = files.first();
    if (!QFileInfo(path).isFile()) {
        sonvera::showMessage(QStringLiteral("%1 cannot be opened: it is not a file.").arg(path),
                             sonvera::MessageIcon::Warning);
        return;
    }
    window->openDropped(path);
}

} // namespace

int main(int argc, char** argv) {
    const sonvera::ProgramInfo info{
        QStringLiteral("trimora"), QStringLiteral("Trimora"), QStringLiteral("[FILE]"),
        QStringLiteral(
            "Cuts a section out of an audio or video file and saves it as MP3, WMA, WAV or AMR.")};
    QStringList files;
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info, &files)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Trimora"));
    QApplication app(argc, argv);
    sonvera::useKeyboardAccess();
    sonvera::setScratchProgram(
        QStringLiteral("trimora/%1").arg(QCoreApplication::applicationPid()));
    QApplication::setApplicationName(QStringLiteral("Trimora"));
    sonvera::setProductName(QStringLiteral("Trimora"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("trimora"));
    if (!instance.acquire(sonvera::handOverArguments(files))) {
        return 0;
    }
    auto* window = new trimora::frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<trimora::frmMain> open(window);
    sonvera::acceptHandOvers(instance, window, [open](const QStringList& handed) {
        if (open) {
            openFirst(open, handed);
        }
    });
    window->show();
    if (!files.isEmpty()) {
        // Opened once the event loop runs, as a drop is.
        QTimer::singleShot(0, window, [window, files] { openFirst(window, files); });
    }
    return app.exec();
}
