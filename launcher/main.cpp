// The suite launcher: one window that starts the suite's programs.
#include "ArtKit.h"
#include "FileArguments.h"
#include "FocusRing.h"
#include "LauncherWindow.h"
#include "ProgramOptions.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const sonvera::ProgramInfo info{
        QStringLiteral("sonvera"), QStringLiteral("Sonvera"), QStringLiteral(""),
        QStringLiteral("Lists the suite's programs and starts the one chosen.")};
    if (const auto status = sonvera::answerProgramOptions(argc, argv, info)) {
        return *status;
    }
    // The desktop entry's id: desktops match the program's windows to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sonvera.Sonvera"));
    QApplication app(argc, argv);
    sonvera::useKeyboardAccess();
    QApplication::setApplicationName(QStringLiteral("sonvera"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sonvera"));
    app.setStyleSheet(sonvera::art::styleSheet(sonvera::art::Product::Suite));

    // A second launcher (a program exiting while one is open) brings the first one to the
    // front instead.
    sonvera::SingleInstance instance(QStringLiteral("sonvera"));
    if (!instance.acquire()) {
        return 0;
    }
    sonvera::LauncherWindow window;
    sonvera::acceptHandOvers(instance, &window, [](const QStringList&) {});
    window.show();
    return QApplication::exec();
}
