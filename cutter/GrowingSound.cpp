/*
 * Finds the scratch sound the decoder is still writing by walking /proc: first this program's
 * direct children, then their children, then each one's open descriptors, keeping the first whose
 * link target lies under the scratch folder. refresh() keeps that descriptor path and searches
 * again only once it vanishes, then loads what has been written through WaveSound. reset() drops
 * both. announcedLength works on its own, on the tool's text output.
 */
#include "GrowingSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <unistd.h>

namespace trimora {

namespace {

// The parent process id of `pid` ("pid (comm) state ppid ..."), -1 when it is gone.
qint64 parentOf(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.read(4096);
    // The command name in parentheses may itself hold spaces or ')', so fields are split only
    // after the last ')'; close + 2 skips it and the following space, leaving the state at index 0
    // and the parent id at index 1.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) {
        return -1;
    }
    const QList<QByteArray> rest = text.mid(close + 2).split(' ');
    return rest.size() > 1 ? rest[1].toLongLong() : -1;
}

QString linkTarget(const QString& path) {
    char buffer[4096];
    // readlink does not end the text with a zero, so the string is built from the returned length;
    // a failed or empty read gives an empty string, which never starts with the non-empty prefix.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

} // namespace

GrowingSound::GrowingSound(QString scratchFolder) : m_folder(std::move(scratchFolder)) {}

// The open file of a child (or a child's child) of this program that lies in the scratch
// folder.
QString GrowingSound::find() const {
    // cleanPath drops any trailing slash, and the added '/' keeps a sibling such as "tmp2" from
    // matching a folder "tmp".
    const QString prefix = QDir::cleanPath(m_folder) + u'/';
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    QList<qint64> children;
    for (const QString& pid : pids) {
        // Only numeric entries are processes; a process that exits meanwhile gives -1, which
        // matches no pid.
        if (pid.front().isDigit() && parentOf(pid) == self) {
            children << pid.toLongLong();
        }
    }
    // Two levels only, children before grandchildren, so a child's file is found first and deeper
    // descendants are not searched.
    QList<qint64> owners = children;
    for (const QString& pid : pids) {
        if (pid.front().isDigit() && children.contains(parentOf(pid))) {
            owners << pid.toLongLong();
        }
    }
    for (const qint64 owner : owners) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(owner);
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
            const QString path = fds + u'/' + fd;
            if (linkTarget(path).startsWith(prefix)) {
                return path;
            }
        }
    }
    return {};
}

bool GrowingSound::refresh() {
    // The found descriptor is reused until its /proc entry disappears (the file closed or the
    // process gone), then the search runs again.
    if (m_openPath.isEmpty() || !QFile::exists(m_openPath)) {
        m_openPath = find();
    }
    if (m_openPath.isEmpty()) {
        return false;
    }
    // Each call opens the file again, so the loaded length follows what the decoder has written so
    // far; success needs no error text and a loaded wave.
    return m_sound.OpenWaveFile(m_openPath).isEmpty() && m_sound.waveLoaded();
}

void GrowingSound::reset() {
    m_sound.release();
    m_openPath.clear();
}

qint64 GrowingSound::framesHeld() const {
    const int block = m_sound.waveFormat().blockAlign;
    // Only whole blocks count, so a partly written last frame is left out; a block alignment of 0
    // gives 0 frames.
    return block > 0 ? m_sound.availableBytes() / block : 0;
}

double announcedLength(const QString& toolOutput) {
    // Example: "Duration: 01:02:03.50" gives 1 * 3600 + 2 * 60 + 3.5 = 3723.5 seconds; the seconds
    // may come without a fraction.
    static const QRegularExpression duration(
        QStringLiteral("Duration: (\\d+):(\\d+):(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = duration.match(toolOutput);
    if (!m.hasMatch()) {
        return 0;
    }
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
           m.captured(3).toDouble();
}

} // namespace trimora
