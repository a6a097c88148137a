/*
 * Routes the CD library's log messages into one mutex-guarded string: keepMessage overwrites it
 * and takeCdioMessage empties it, so only the most recent warning or error survives between takes.
 */
#include "CdioLog.h"

#include <QMutex>

#include <cdio/logging.h>

#include <mutex>

namespace sonvera::cd {
namespace {

QMutex g_lock;
QString g_message;

void keepMessage(cdio_log_level_t level, const char message[]) {
    // Levels below warning and null messages are dropped and leave the kept message as it was.
    if (level < CDIO_LOG_WARN || !message) {
        return;
    }
    const QMutexLocker lock(&g_lock);
    g_message = QString::fromLocal8Bit(message).trimmed();
}

} // namespace

void installCdioLog() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(keepMessage); });
}

QString takeCdioMessage() {
    const QMutexLocker lock(&g_lock);
    return std::exchange(g_message, QString());
}

} // namespace sonvera::cd
