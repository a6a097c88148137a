/*
 * Writes the rip's side files without replacing anything, and formats frame counts as MM:SS:FF.
 * The bytes are written to a hidden temporary beside the target, which is renamed into place only
 * after a full write and flush.
 */
#include "NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <sys/stat.h>

namespace sonvera::cd {

bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo info(path);
    auto fail = [&](const QString& cause) {
        if (error) {
            *error = QStringLiteral("%1: %2").arg(info.fileName(), cause);
        }
        return false;
    };
    // isSymLink catches a dangling link, which exists() reports as absent.
    if (info.exists() || info.isSymLink()) {
        return fail(QStringLiteral("the file exists already"));
    }
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        return fail(temp.errorString());
    }
    // A new file gets the usual permissions, not the private ones of a temporary.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.handle(), 0666 & ~mask);
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        return fail(temp.errorString());
    }
    // The rename refuses a name that is taken, whatever stands there.
    if (!temp.rename(path)) {
        return fail(QFileInfo::exists(path) || QFileInfo(path).isSymLink()
                        ? QStringLiteral("the file exists already")
                        : temp.errorString());
    }
    // Keeps the renamed file. Otherwise QTemporaryFile would delete it when it goes out of scope.
    temp.setAutoRemove(false);
    return true;
}

QString msf(int frames) {
    frames = std::max(frames, 0);
    // A minute is 4500 frames. For example, 4650 frames give 01:02:00.
    return QStringLiteral("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

} // namespace sonvera::cd
