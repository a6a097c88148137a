#include "Reminder.h"

#include "Shell.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace sonvera::morphix {

namespace {

ReminderHook& reminderHook() {
    static ReminderHook hook;
    return hook;
}

// Lets window events run until `done` or the deadline.
template <typename Done> bool waitFor(Done done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

} // namespace

void setReminderHook(ReminderHook hook) {
    reminderHook() = std::move(hook);
}

void playReminder(const QString& soundFile) {
    if (reminderHook()) {
        reminderHook()(soundFile);
        return;
    }
    // Without the file, or without any audio output to play it on, the beep stands in (a
    // sound effect with nowhere to play would only keep the window waiting).
    if (!QFileInfo(soundFile).isFile() || QMediaDevices::audioOutputs().isEmpty()) {
        systemBeep();
        return;
    }
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(soundFile));
    const bool loaded = waitFor(
        [&] {
            return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error;
        },
        3000);
    if (!loaded || effect.status() != QSoundEffect::Ready) {
        systemBeep();
        return;
    }
    effect.play();
    // The reminder is short; a stalled audio output must not keep the window waiting.
    waitFor([&] { return effect.isPlaying(); }, 500);
    waitFor([&] { return !effect.isPlaying(); }, 8000);
}

} // namespace sonvera::morphix
