// Rips every track of the disc image named in the install folder's image list with the ripping
// program's real window, to WAV or to MP3 with the panels' defaults (MP3: 128 kbit/s). The
// clock runs from the click on Start until the job has ended.
// Usage: bench_rip wav|mp3 OUTPUT_FOLDER
#include "BenchSupport.h"
#include "EncoderPanels.h"
#include "MainWindow.h"
#include "Shell.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using sonvera::discora::MainWindow;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString key = args.value(0).toUpper();
    if (args.size() != 2 || (key != QLatin1String("WAV") && key != QLatin1String("MP3"))) {
        return bench::fail(QStringLiteral("usage: bench_rip wav|mp3 OUTPUT_FOLDER"));
    }
    if (!bench::setUpSuite()) {
        return 2;
    }
    const QString out = args[1];
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    sonvera::setShellOpenHook([](const QUrl&) {});
    sonvera::setBeepHook([] {});
    MainWindow::setProgramEnder([] {});

    MainWindow w;
    w.load();
    w.show();
    // The tick that lists the disc's tracks stops the re-initialisation timer.
    if (!bench::waitUntil([&] { return !w.Timer1->isActive(); }, 15000) ||
        w.lvwTracks->topLevelItemCount() == 0) {
        return bench::fail(QStringLiteral("no tracks listed"));
    }
    for (int i = 0; i < w.panels->tabEncoders->count(); ++i) {
        w.panels->tabEncoders->setCurrentIndex(i);
        if (w.panels->selectedKey() == key) {
            break;
        }
    }
    if (w.panels->selectedKey() != key) {
        return bench::fail(QStringLiteral("no %1 panel").arg(key));
    }
    const int tracks = w.lvwTracks->topLevelItemCount();
    for (int i = 0; i < tracks; ++i) {
        w.lvwTracks->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    bench::answerDialogs({out});
    QTest::mouseClick(w.cmdBrowsePath, Qt::LeftButton);

    bench::start();
    QTest::mouseClick(w.cmdStart, Qt::LeftButton);
    bench::markEnd();
    const qsizetype written = QDir(out).entryList({"*." + key.toLower()}, QDir::Files).size();
    if (written != tracks) {
        return bench::fail(QStringLiteral("%1 of %2 tracks ripped: %3")
                               .arg(written)
                               .arg(tracks)
                               .arg(bench::messagesShown().join(" | ")));
    }
    return bench::report();
}
