// Converts a queue of files with the converter's real window and its default output settings
// (MP3, 128 kbit/s, 44100 Hz, stereo): the files are queued, the output folder chosen, and the
// clock runs from the click on Convert until the window opens the output folder at the end of
// the run. Usage: bench_convert OUTPUT_FOLDER FILE...
#include "BenchSupport.h"
#include "HoverImage.h"
#include "Reminder.h"
#include "Shell.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace sonvera::morphix;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        return bench::fail(QStringLiteral("usage: bench_convert OUTPUT_FOLDER FILE..."));
    }
    if (!bench::setUpSuite()) {
        return 2;
    }
    const QString out = args.first();
    const QStringList inputs = args.mid(1);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    sonvera::setShellOpenHook([](const QUrl&) { bench::markEnd(); });
    setReminderHook([](const QString&) {});

    frmMain w;
    w.show();
    if (!bench::waitUntil([&] { return w.isKeyed(); }, 10000)) {
        return bench::fail(QStringLiteral("the window was not shown"));
    }
    bench::answerDialogs({out});
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdBrowse")), Qt::LeftButton);
    w.jobs().addAll(inputs);

    bench::start();
    QTest::mouseClick(w.findChild<sonvera::HoverImage*>(QStringLiteral("imgConvert")),
                      Qt::LeftButton);
    if (!bench::waitUntil([] { return bench::ended(); }, 600000)) {
        return bench::fail(QStringLiteral("the run did not end"));
    }
    const int written = static_cast<int>(QDir(out).entryList({"*.mp3"}, QDir::Files).size());
    if (written != inputs.size()) {
        return bench::fail(
            QStringLiteral("%1 of %2 files converted").arg(written).arg(inputs.size()));
    }
    return bench::report();
}
