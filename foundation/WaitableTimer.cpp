#include "WaitableTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace sonvera {

void clsWaitableTimer::Wait(int MilliSeconds) {
    if (MilliSeconds < 0) {
        MilliSeconds = 0;
    }
    if (!QCoreApplication::instance()) {
        // No event loop to keep running: a plain sleep is all a pause can be.
        QThread::msleep(static_cast<unsigned long>(MilliSeconds));
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(MilliSeconds);
    loop.exec();
}

} // namespace sonvera
