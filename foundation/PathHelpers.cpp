/*
 * Splits paths at the last "/" by searching the text alone, without touching the file system.
 */
#include "PathHelpers.h"

namespace sonvera {

QString FileNameOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString BaseNameOfPath(const QString& path) {
    const QString name = FileNameOfPath(path);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString ParsePath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString TrimNullPadding(const QString& name) {
    qsizetype end = name.size();
    // Trailing NULs and spaces are both dropped, in any mix; a name made only of padding gives an
    // empty text.
    while (end > 0 && (name.at(end - 1) == QChar(0) || name.at(end - 1) == u' ')) {
        --end;
    }
    return name.left(end);
}

} // namespace sonvera
