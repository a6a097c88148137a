// Linked into a program to measure its start. As soon as one of its top-level windows is
// exposed with at least half of it on the screen (a window still parked off screen does not
// count), it reports the seconds since the harness started the program and ends the program
// once the paints already queued are served. A program that ends without ever showing a
// window ends with code 3, so the harness does not take a refused start for a fast one.
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

bool g_shown = false;
// Seconds since the libraries were loaded and static objects built (just before main()), for
// the BENCH_DEBUG trace of where a start spends its time.
QElapsedTimer g_sinceLoaded = [] {
    QElapsedTimer t;
    t.start();
    return t;
}();

void trace(const char* what) {
    if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
        std::fprintf(stderr, "start: %-40s %7.1f ms\n", what, g_sinceLoaded.nsecsElapsed() / 1e6);
    }
}

void failWhenNeverShown() {
    if (!g_shown) {
        _exit(3);
    }
}

// The harness gives the wall-clock moment it started the program (BENCH_START_NS, nanoseconds
// since the epoch); the seconds from then until the window is on the screen go to
// BENCH_TIME_FILE, so the time the program takes to end afterwards does not count.
void reportStartSeconds() {
    const qint64 startedNs = qgetenv("BENCH_START_NS").toLongLong();
    const QByteArray file = qgetenv("BENCH_TIME_FILE");
    if (startedNs <= 0 || file.isEmpty()) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 preciseNs = qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (FILE* f = std::fopen(file.constData(), "w")) {
        std::fprintf(f, "%.4f\n", (preciseNs - startedNs) / 1e9);
        std::fclose(f);
    }
}

bool onScreenAndExposed(QWidget* w) {
    if (!w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) {
        return false;
    }
    // A window parked with only a corner on the screen is not shown yet: at least half of it
    // must be on the screen.
    const QScreen* screen = w->screen();
    if (!screen) {
        return false;
    }
    const QRect frame = w->frameGeometry();
    const QRect seen = screen->geometry().intersected(frame);
    return 2LL * seen.width() * seen.height() >= 1LL * frame.width() * frame.height();
}

void watchForShownWindow() {
    trace("application object built");
    std::atexit(failWhenNeverShown);
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        static bool loopRunning = false;
        if (!loopRunning) {
            loopRunning = true;
            trace("event loop running (window built)");
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            static bool parkedSeen = false;
            if (!parkedSeen && w->isVisible() && w->windowHandle() &&
                w->windowHandle()->isExposed() && !onScreenAndExposed(w)) {
                parkedSeen = true;
                trace("window exposed, parked off the screen");
            }
            if (onScreenAndExposed(w)) {
                poll->stop();
                g_shown = true;
                trace("window on the screen");
                reportStartSeconds();
                // Paint requests already queued are served before this.
                QTimer::singleShot(0, [] {
                    trace("first paint served, quitting");
                    QCoreApplication::exit(0);
                });
                return;
            }
        }
    });
    poll->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForShownWindow)
