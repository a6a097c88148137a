// Run control of the main window: the start command and the busy set, the moving bar while an
// input is prepared, the encoder's percentage, and the end of the run (output folder opened,
// reminder sound, "Done." or the list of files that failed, and a desktop notice of it when
// the user is elsewhere).
#include "frmMain.h"

#include "DesktopNotice.h"
#include "DropTargets.h"
#include "HoverImage.h"
#include "InstallPaths.h"
#include "Messages.h"
#include "Reminder.h"
#include "Shell.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace sonvera::morphix {

namespace {
constexpr double fullBarTwips = 5415;
}

void frmMain::setBarWidth(double widthTwips) {
    m_barTwips = widthTwips;
    const QRect track = progressRect();
    imgPB->setGeometry(track.left(), track.top(), twips::px(widthTwips), track.height());
    imgPB->setVisible(widthTwips > 0);
}

void frmMain::setBusy(bool busy) {
    for (int i = 0; i < 7; ++i) {
        imgToolbar[i]->setEnabled(!busy);
        imgToolbar[i]->empty();
        m_toolbarShade[i]->setVisible(busy && i != 5);
    }
    for (HoverImage* image : imgMenu) {
        image->setEnabled(!busy);
    }
    imgConvert->setEnabled(!busy);
    imgConvert->empty();
    m_convertShade->setVisible(busy);
    lblFeed->setEnabled(!busy);
}

void frmMain::startCommand() {
    if (m_jobs.isEmpty()) {
        showMessage(QStringLiteral("Please add a file"), MessageIcon::Warning, MessageButtons::Ok,
                    QStringLiteral("Add"));
        return;
    }
    // A format, rate and bit rate that the encoder can never write is refused before the run,
    // with what the format accepts.
    const QString problem = choiceProblem(outputSettings());
    if (!problem.isEmpty()) {
        showMessage(problem, MessageIcon::Warning);
        return;
    }
    setBusy(true);
    Timer1->start();
}

void frmMain::timer1Tick() {
    Timer1->stop();
    QCoreApplication::processEvents();
    ConvertFiles();
}

void frmMain::timer2Tick() {
    double width = m_barTwips;
    if (width >= 5315) {
        width = 1;
    }
    setBarWidth(width + 100);
}

void frmMain::ConvertFiles() {
    const RunReport report = m_run->ConvertFiles();
    if (report.aborted) {
        return; // the program is closing
    }
    if (!report.refusal.isEmpty()) {
        showMessage(report.refusal, MessageIcon::Critical);
        endOfRunRestore(report);
        return;
    }
    // Whether the user is at the window is read before the output folder opens over it.
    const bool atWindow = isActiveWindow();
    shellOpen(QUrl::fromLocalFile(txtPath->text()));
    if (m_options.soundReminder == 0) {
        playReminder(installFile(QStringLiteral("sound.wav")));
    }
    endOfRunRestore(report);
    announceJobEnd(windowTitle(), lblPB->text(), atWindow);
    const QString summary = endOfRunSummary(report);
    if (!summary.isEmpty()) {
        const bool warn = !report.failures.isEmpty() || !report.damaged.isEmpty();
        showMessage(summary, warn ? MessageIcon::Warning : MessageIcon::Information);
    }
}

void frmMain::endOfRunRestore(const RunReport& report) {
    picDrag->setVisible(true);
    Timer2->stop();
    for (HoverImage* image : {imgAdd, imgRemove, imgStart, imgBrowse}) {
        image->setEnabled(true);
    }
    setBusy(false);
    updateHint();
    setBarWidth(0);
    if (report.failures.isEmpty() && report.refusal.isEmpty()) {
        lblPB->setText(QStringLiteral("Done."));
    } else if (!report.refusal.isEmpty()) {
        lblPB->setText(QStringLiteral("Not started."));
    } else {
        const int total = static_cast<int>(report.failures.size() + report.written.size());
        lblPB->setText(QStringLiteral("%1 of %2 failed.").arg(report.failures.size()).arg(total));
    }
}

} // namespace sonvera::morphix
