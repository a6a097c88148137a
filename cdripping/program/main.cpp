// The CD ripping program: one running copy, its window, and the launcher at the end.
#include "Dialogs.h"
#include "MainWindow.h"
#include "Messages.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sonvera::setScratchProgram(QStringLiteral("discora"));
    sonvera::setProductName(QStringLiteral("Discora"));
    sonvera::useMessageBoxes();
    if (!sonvera::scratchRootOrEnd()) {
        return 1;
    }
    sonvera::SingleInstance instance(QStringLiteral("discora"));
    if (!instance.acquire()) {
        return 0;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    sonvera::discora::MainWindow window;
    window.load();
    if (!window.hasEnded()) {
        window.show();
    }
    return app.exec();
}
