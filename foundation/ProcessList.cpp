#include "ProcessList.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera {
namespace {

constexpr int kTermGraceMs = 1000;

// The kernel keeps at most 15 bytes of a command name.
constexpr int kCommandNameBytes = 15;

struct ProcEntry {
    QString name;
    char state = '?';
};

// Reads "pid (name) S ..." from /proc/<pid>/stat. The name may itself hold spaces and
// parentheses, so it runs from the first "(" to the last ")".
bool readStat(const QByteArray& pidText, ProcEntry& entry) {
    QFile f(QByteArrayLiteral("/proc/") + pidText + QByteArrayLiteral("/stat"));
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
    return true;
}

bool ownedByUs(const QByteArray& pidText) {
    struct stat st {};
    const QByteArray path = QByteArrayLiteral("/proc/") + pidText;
    return stat(path.constData(), &st) == 0 && st.st_uid == getuid();
}

bool isAlive(const ProcEntry& e) {
    return e.state != 'Z' && e.state != 'X' && e.state != 'x';
}

// Calls `visit(pid)` for every live process of this user named `name`.
template <typename Visit> void forEachNamed(const QString& name, Visit visit) {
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
        const QByteArray pidText = pidName.toLatin1();
        ProcEntry entry;
        if (!readStat(pidText, entry) || !isAlive(entry) || !processNameMatches(entry.name, name) ||
            !ownedByUs(pidText)) {
            continue;
        }
        if (!visit(pid)) {
            return;
        }
    }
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
    bool found = false;
    forEachNamed(name, [&](qint64) {
        found = true;
        return false; // one is enough
    });
    return found;
}

void KillProcessesByName(const QString& name) {
    // Ask first, so a tool can remove its half-written output; force the ones still there
    // after a short grace period.
    const qint64 self = getpid();
    auto signalAll = [&](int sig) {
        bool any = false;
        forEachNamed(name, [&](qint64 pid) {
            if (pid != self) {
                any = true;
                ::kill(static_cast<pid_t>(pid), sig);
            }
            return true;
        });
        return any;
    };
    if (!signalAll(SIGTERM)) {
        return;
    }
    for (int waited = 0; waited < kTermGraceMs; waited += 20) {
        QThread::msleep(20);
        bool left = false;
        forEachNamed(name, [&](qint64 pid) {
            left = left || pid != self;
            return !left;
        });
        if (!left) {
            return;
        }
    }
    signalAll(SIGKILL);
}

QString processName(qint64 pid) {
    if (pid <= 0) {
        return {};
    }
    ProcEntry entry;
    if (!readStat(QByteArray::number(pid), entry) || !isAlive(entry)) {
        return {};
    }
    return entry.name;
}

} // namespace sonvera
