/*
 * Keeps the bench's process-wide state in file-local globals: one clock with an end mark, the log
 * of messages the suite reported, and a queue of dialog answers. setUpSuite installs the handlers
 * that fill the log and drain the queue, so it has to run before any window is built. After that,
 * start() clears the end mark, markEnd() freezes it, and seconds() and report() read it.
 */
#include "BenchSupport.h"

#include "Dialogs.h"
#include "InstallPaths.h"
#include "Messages.h"
#include "ScratchRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace bench {
namespace {

QElapsedTimer g_clock;
// -1 means no end has been recorded yet; any value from zero up is the elapsed nanoseconds at the
// first markEnd() after start().
qint64 g_endNs = -1;
QStringList g_messages;
QStringList g_answers;

QString env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

bool setUpSuite() {
    const QString install = env("BENCH_INSTALL");
    const QString scratch = env("BENCH_SCRATCH");
    if (install.isEmpty() || scratch.isEmpty()) {
        fail(QStringLiteral("BENCH_INSTALL and BENCH_SCRATCH must name the install folder and "
                            "the scratch root"));
        return false;
    }
    QDir().mkpath(scratch);
    // Gives the owner read, write and enter rights on the scratch root, and does so after mkpath,
    // so a folder that already existed gets them too.
    QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    sonvera::setInstallFolder(install);
    sonvera::setScratchRoot(scratch);
    sonvera::setLauncherEnabled(false);
    sonvera::setMessageHandler([](const sonvera::MessageRequest& m) {
        g_messages << m.text;
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        // Questions with Yes/No buttons are answered Yes, and every other button set is answered
        // Ok.
        switch (m.buttons) {
        case sonvera::MessageButtons::YesNo:
        case sonvera::MessageButtons::YesNoCancel:
            return sonvera::MessageAnswer::Yes;
        default:
            return sonvera::MessageAnswer::Ok;
        }
    });
    sonvera::setFileDialogAnswerer([](const sonvera::FileDialogRequest&) -> std::optional<QString> {
        // Once the queued answers run out, every further dialog gets no path.
        if (g_answers.isEmpty()) {
            return std::nullopt;
        }
        return g_answers.takeFirst();
    });
    return true;
}

QStringList messagesShown() {
    return g_messages;
}

void answerDialogs(const QStringList& answers) {
    g_answers = answers;
}

void start() {
    g_endNs = -1;
    g_clock.start();
}

void markEnd() {
    // The isValid check keeps a markEnd() that comes before any start() from recording a time.
    if (g_endNs < 0 && g_clock.isValid()) {
        g_endNs = g_clock.nsecsElapsed();
    }
}

bool ended() {
    return g_endNs >= 0;
}

double seconds() {
    return (g_endNs >= 0 ? g_endNs : g_clock.nsecsElapsed()) / 1e9;
}

int report() {
    const QByteArray text = QByteArray::number(seconds(), 'f', 4);
    const QString file = env("BENCH_TIME_FILE");
    if (!file.isEmpty()) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(text + '\n');
        }
    }
    std::printf("%s\n", text.constData());
    return 0;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // done() is checked before the timeout, so a condition that is already true returns at
        // once, even with a timeout of zero.
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

int fail(const QString& why) {
    std::fprintf(stderr, "bench: %s\n", qPrintable(why));
    return 2;
}

} // namespace bench
