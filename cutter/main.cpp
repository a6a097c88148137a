// The cutter program: one skinned main window.
#include "Dialogs.h"
#include "Messages.h"
#include "ProgramStart.h"
#include "ScratchRoot.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sonvera::setScratchProgram(QStringLiteral("trimora"));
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
