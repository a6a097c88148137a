/*
 * Finds and ends every descendant of this process. It reads each numeric directory under /proc to
 * build a map from parent pid to child pids. It then walks that map breadth-first, starting from
 * this process's own pid, and sends SIGTERM to each descendant. The returned count is the number
 * of descendants found, whatever kill returns.
 */
#include "OwnChildren.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace sonvera::morphix {

namespace {

// The parent of a process from /proc/<pid>/stat (the field after the command in parentheses).
pid_t parentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    // The last ')' ends the command name, because the name itself may hold spaces or ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        return -1;
    }
    // After ") " the fields are state then parent: "42 (a b) S 7 ..." gives "S", "7", so this
    // returns 7.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? static_cast<pid_t>(fields.at(1).toLongLong()) : -1;
}

} // namespace

int endOwnChildProcesses() {
    QMultiMap<pid_t, pid_t> children;
    // Entries such as "self" fail the number parse and are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(entry.toLongLong(&ok));
        if (ok) {
            // An unreadable stat file files the process under -1, so it is never reached from this
            // process.
            children.insert(parentOf(entry), pid);
        }
    }
    QList<pid_t> pending{getpid()};
    QList<pid_t> tree;
    while (!pending.isEmpty()) {
        const pid_t parent = pending.takeFirst();
        for (const pid_t child : children.values(parent)) {
            tree << child;
            pending << child;
        }
    }
    for (const pid_t pid : tree) {
        ::kill(pid, SIGTERM);
    }
    return static_cast<int>(tree.size());
}

} // namespace sonvera::morphix
