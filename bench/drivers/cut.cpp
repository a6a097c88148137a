// The cutter's two long operations on its real window. "open" times the click on Open until
// the decoded sound is loaded and its waveform drawn and painted; "first" times the same click
// until the first pixels of the waveform (of the part decoded so far) are painted; "save" opens
// the file first (not timed), selects START..END seconds and times the save of that section as
// MP3 with the window's default settings.
// Usage: bench_cut open|first INPUT | bench_cut save INPUT START END OUTPUT.mp3
#include "BenchSupport.h"
#include "HoverImage.h"
#include "MciDevice.h"
#include "Shell.h"
#include "frmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

using trimora::frmMain;

namespace {

bool open(frmMain& w, const QString& input) {
    bench::answerDialogs({input});
    QTest::mouseClick(w.imgButton[0], Qt::LeftButton);
    // The drawn picture reaches the screen on the next paint.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w.isFileOpen;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool save = args.value(0) == QLatin1String("save");
    const bool first = args.value(0) == QLatin1String("first");
    if (!(((args.value(0) == QLatin1String("open") || first) && args.size() == 2) ||
          (save && args.size() == 5))) {
        return bench::fail(QStringLiteral(
            "usage: bench_cut open|first INPUT | bench_cut save INPUT START END OUTPUT"));
    }
    if (!bench::setUpSuite()) {
        return 2;
    }
    trimora::MciDevice::setAudioOutputAllowed(false);
    sonvera::setShellOpenHook([](const QUrl&) {});

    frmMain w;
    w.show();
    if (!bench::waitUntil([&] { return w.isKeyed(); }, 10000)) {
        return bench::fail(QStringLiteral("the window was not shown"));
    }
    if (first) {
        // The first part of the waveform reaches the screen with this paint.
        QObject::connect(&w, &frmMain::wavePartlyDrawn, &w, [&w] {
            w.picDraw->repaint();
            bench::markEnd();
        });
    }
    if (!save) {
        bench::start();
        const bool opened = open(w, args[1]);
        bench::markEnd();
        if (!opened) {
            return bench::fail(
                QStringLiteral("not opened: %1").arg(bench::messagesShown().join(" | ")));
        }
        return bench::report();
    }

    if (!open(w, args[1])) {
        return bench::fail(
            QStringLiteral("not opened: %1").arg(bench::messagesShown().join(" | ")));
    }
    const QString out = args[4];
    QFile::remove(out);
    // Both selection markers placed, as "Select Start Position" and "Select End Position" do.
    w.timeline().selStart = args[2].toInt();
    w.timeline().selEnd = args[3].toInt();
    w.timeline().startShown = true;
    w.timeline().endShown = true;
    bench::answerDialogs({out});
    bench::start();
    QTest::mouseClick(w.imgCtrlButton[6], Qt::LeftButton);
    bench::markEnd();
    if (QFileInfo(out).size() == 0) {
        return bench::fail(QStringLiteral("not saved: %1").arg(bench::messagesShown().join(" | ")));
    }
    return bench::report();
}
