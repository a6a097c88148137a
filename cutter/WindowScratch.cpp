#include "WindowScratch.h"

#include "FolderTree.h"
#include "ScratchRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace trimora {

namespace {
QSet<int>& serialsInUse() {
    static QSet<int> inUse;
    return inUse;
}

bool isProcessId(const QString& text) {
    bool ok = false;
    const qlonglong pid = text.toLongLong(&ok);
    return ok && pid > 0 && QString::number(pid) == text;
}
} // namespace

WindowScratch::WindowScratch() {
    int serial = 1;
    while (serialsInUse().contains(serial)) {
        ++serial;
    }
    serialsInUse().insert(serial);
    m_serial = serial;
    m_relative = serial == 1 ? QStringLiteral("tmp") : QStringLiteral("tmp-%1").arg(serial);
}

WindowScratch::~WindowScratch() {
    serialsInUse().remove(m_serial);
}

QString WindowScratch::folder() const {
    return sonvera::scratchPath(m_relative);
}

QString WindowScratch::sound() const {
    return folder() + QStringLiteral("/open.wav");
}

bool WindowScratch::ensure(QString* error) const {
    return sonvera::ensureScratchFolder(m_relative, error);
}

void WindowScratch::removeAll() const {
    DeleteFolderTree(folder());
    // The program's own folder goes with its last window; a folder still in use is not empty.
    if (sonvera::scratchProgram().contains(u'/')) {
        QDir().rmdir(sonvera::scratchFolder());
    }
}

void removeLeftoverScratch() {
    const QString program = sonvera::scratchProgram();
    const qsizetype slash = program.lastIndexOf(u'/');
    if (slash < 0 || !isProcessId(program.mid(slash + 1))) {
        return;
    }
    const QString parent = sonvera::scratchRoot() + u'/' + program.left(slash);
    const QString own = program.mid(slash + 1);
    const QFileInfoList entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name == own || !isProcessId(name) || entry.isSymLink()) {
            continue;
        }
        // A living process keeps its folder, whatever it is: a process id taken again by
        // another program only delays the clean-up until that one ends.
        if (!QFileInfo::exists(QStringLiteral("/proc/") + name)) {
            DeleteFolderTree(entry.filePath());
        }
    }
}

} // namespace trimora
