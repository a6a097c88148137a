#include "ProcessList.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera {
namespace {

constexpr int kTermGraceMs = 1000;

// The kernel keeps at most 15 bytes of a command name.
constexpr int kCommandNameBytes = 15;

// How far up the parent chain a descendant is looked for; deeper chains are not ours.
constexpr int kMaxAncestors = 64;

// A command line longer than this is not read further (it is only searched for a folder).
constexpr qint64 kCommandLineBytes = 64 * 1024;

struct ProcEntry {
    QString name;
    char state = '?';
    qint64 parent = 0;
};

// Reads "pid (name) S ppid ..." from /proc/<pid>/stat. The name may itself hold spaces and
// parentheses, so it runs from the first "(" to the last ")".
bool readStat(qint64 pid, ProcEntry& entry) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = f.read(1024);
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size()) {
        return false;
    }
    entry.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    entry.state = line.at(close + 2);
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    entry.parent = rest.size() > 1 ? rest.at(1).toLongLong() : 0;
    return true;
}

bool ownedByUs(qint64 pid) {
    struct stat st {};
    const QByteArray path = QByteArrayLiteral("/proc/") + QByteArray::number(pid);
    return stat(path.constData(), &st) == 0 && st.st_uid == getuid();
}

bool isAlive(const ProcEntry& e) {
    return e.state != 'Z' && e.state != 'X' && e.state != 'x';
}

bool descendsFromUs(const ProcEntry& entry) {
    const qint64 self = getpid();
    qint64 parent = entry.parent;
    for (int depth = 0; depth < kMaxAncestors && parent > 1; ++depth) {
        if (parent == self) {
            return true;
        }
        ProcEntry up;
        if (!readStat(parent, up)) {
            return false;
        }
        parent = up.parent;
    }
    return false;
}

// Whether one of the process's arguments is `folder` or a path under it.
bool commandLineNames(qint64 pid, const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray want = QFile::encodeName(QDir::cleanPath(folder));
    const QList<QByteArray> args = f.read(kCommandLineBytes).split('\0');
    for (const QByteArray& arg : args) {
        if (arg == want ||
            (arg.startsWith(want) && arg.size() > want.size() && arg.at(want.size()) == '/')) {
            return true;
        }
    }
    return false;
}

// Calls `visit(pid)` for every live process of this user named `name` that `accept`s; stops
// when `visit` returns false.
void forEachNamed(const QString& name, const std::function<bool(qint64, const ProcEntry&)>& accept,
                  const std::function<bool(qint64)>& visit) {
    if (name.isEmpty()) {
        return;
    }
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& pidName : pids) {
        bool numeric = false;
        const qint64 pid = pidName.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        ProcEntry entry;
        if (!readStat(pid, entry) || !isAlive(entry) || !processNameMatches(entry.name, name) ||
            !ownedByUs(pid) || !accept(pid, entry)) {
            continue;
        }
        if (!visit(pid)) {
            return;
        }
    }
}

bool anyNamed(const QString& name, const std::function<bool(qint64, const ProcEntry&)>& accept) {
    bool found = false;
    forEachNamed(name, accept, [&](qint64) {
        found = true;
        return false; // one is enough
    });
    return found;
}

std::function<bool(qint64, const ProcEntry&)> strayOf(const QString& folder) {
    const qint64 self = getpid();
    return [folder, self](qint64 pid, const ProcEntry&) {
        return pid != self && commandLineNames(pid, folder);
    };
}

} // namespace

bool processNameMatches(const QString& commandName, const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    // Compare as the kernel stores it: the wanted name cut to the kernel's length.
    const QString cut = QString::fromUtf8(name.toUtf8().left(kCommandNameBytes));
    return commandName.compare(cut, Qt::CaseInsensitive) == 0;
}

bool IsProcessRunning(const QString& name) {
    return anyNamed(name, [](qint64, const ProcEntry& e) { return descendsFromUs(e); });
}

bool IsStrayProcessRunning(const QString& name, const QString& folder) {
    return anyNamed(name, strayOf(folder));
}

bool KillStrayProcesses(const QString& name, const QString& folder) {
    // Ask first, so a tool can remove its half-written output; force the ones still there
    // after a short grace period.
    const auto accept = strayOf(folder);
    auto signalAll = [&](int sig) {
        bool any = false;
        forEachNamed(name, accept, [&](qint64 pid) {
            any = true;
            ::kill(static_cast<pid_t>(pid), sig);
            return true;
        });
        return any;
    };
    if (!signalAll(SIGTERM)) {
        return true;
    }
    for (int waited = 0; waited < kTermGraceMs; waited += 20) {
        QThread::msleep(20);
        if (!anyNamed(name, accept)) {
            return true;
        }
    }
    signalAll(SIGKILL);
    QThread::msleep(20);
    return !anyNamed(name, accept);
}

int EndOwnChildProcesses() {
    QList<qint64> own;
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& pidName : pids) {
        bool numeric = false;
        const qint64 pid = pidName.toLongLong(&numeric);
        ProcEntry entry;
        if (numeric && readStat(pid, entry) && isAlive(entry) && descendsFromUs(entry)) {
            own << pid;
        }
    }
    for (const qint64 pid : std::as_const(own)) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    return int(own.size());
}

QString processName(qint64 pid) {
    if (pid <= 0) {
        return {};
    }
    ProcEntry entry;
    if (!readStat(pid, entry) || !isAlive(entry)) {
        return {};
    }
    return entry.name;
}

} // namespace sonvera
