// Linked into a program to measure its start: ends the program as soon as one of its
// top-level windows is exposed with at least half of it on the screen (a window still parked
// off screen does not count) and has had its first paint. A program that ends without ever showing a window
// ends with code 3, so the harness does not take a refused start for a fast one.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <unistd.h>

namespace {

bool g_shown = false;

void failWhenNeverShown() {
    if (!g_shown) {
        _exit(3);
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
    std::atexit(failWhenNeverShown);
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (onScreenAndExposed(w)) {
                poll->stop();
                g_shown = true;
                if (qEnvironmentVariableIsSet("BENCH_DEBUG")) {
                    qInfo("shown: %s at %d,%d %dx%d", w->metaObject()->className(), w->x(), w->y(),
                          w->width(), w->height());
                }
                // Paint requests already queued are served before this.
                QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
                return;
            }
        }
    });
    poll->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForShownWindow)
