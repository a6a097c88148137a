// Joins files into one MP3 with the merger's real window and its default output settings
// (128 kbit/s, 44100 Hz, stereo): the list is filled, the output folder chosen, and the clock
// runs from the click on Merge until the window opens the output folder with the result.
// Usage: bench_merge OUTPUT_FOLDER FILE...
#include "BenchSupport.h"
#include "Shell.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        return bench::fail(QStringLiteral("usage: bench_merge OUTPUT_FOLDER FILE..."));
    }
    if (!bench::setUpSuite()) {
        return 2;
    }
    const QString out = args.first();
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    sonvera::setShellOpenHook([](const QUrl&) { bench::markEnd(); });
    sonvera::setBeepHook([] {});

    fusilo::frmMain w;
    w.show();
    if (!bench::waitUntil([&] { return w.isKeyed(); }, 10000)) {
        return bench::fail(QStringLiteral("the window was not shown"));
    }
    bench::answerDialogs({out});
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    for (const QString& f : args.mid(1)) {
        w.mergeList().add(f);
    }
    auto* label = w.findChild<QLabel*>(QStringLiteral("lblPB"));

    bench::start();
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("Command3")), Qt::LeftButton);
    if (!bench::waitUntil(
            [&] { return bench::ended() || label->text() == QLatin1String("Failed."); }, 600000)) {
        return bench::fail(QStringLiteral("the merge did not end"));
    }
    bench::markEnd();
    if (QDir(out).entryList({"*_Merged.mp3"}, QDir::Files).size() != 1) {
        return bench::fail(
            QStringLiteral("no merged file: %1").arg(bench::messagesShown().join(" | ")));
    }
    return bench::report();
}
