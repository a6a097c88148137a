// The cutter program: one skinned main window.
#include "Dialogs.h"
#include "Messages.h"
#include "ScratchRoot.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sonvera::setScratchProgram(
        QStringLiteral("trimora/%1").arg(QCoreApplication::applicationPid()));
    QApplication::setApplicationName(QStringLiteral("Trimora"));
    sonvera::setProductName(QStringLiteral("Trimora"));
    sonvera::useMessageBoxes();
    QString problem;
    if (!sonvera::ensureScratchRoot(&problem)) {
        sonvera::showMessage(problem, sonvera::MessageIcon::Critical);
        return 1;
    }
    auto* window = new trimora::frmMain;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
