/*
 * Picks output names by probing candidates with a test function; the default test is an lstat
 * call, which does not follow links.
 */
#include "FreeName.h"

#include <QFile>

#include <sys/stat.h>

namespace sonvera {

bool nameExists(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString numberedFreeName(const QString& wanted,
                         const std::function<bool(const QString&)>& isTaken) {
    if (!isTaken(wanted)) {
        return wanted;
    }
    const qsizetype slash = wanted.lastIndexOf(u'/');
    const qsizetype dot = wanted.lastIndexOf(u'.');
    // The extension starts at the last dot only when that dot lies inside the final name and is
    // not its first character. So a taken "/out/a.mp3" gives "/out/a (2).mp3", while "/out/.cfg"
    // gives "/out/.cfg (2)".
    const qsizetype cut = dot > slash + 1 ? dot : wanted.size();
    const QString stem = wanted.left(cut);
    const QString extension = wanted.mid(cut);
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
}

} // namespace sonvera
