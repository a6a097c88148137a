#include "FolderTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace trimora {

namespace {
void makeWritable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner |
                                    QFile::ExeOwner);
}
} // namespace

void DeleteFolderTree(const QString& path) {
    const QFileInfo root(path);
    if (root.isSymLink()) {
        QFile::remove(path); // the link goes, never what it points at
        return;
    }
    if (!root.isDir()) {
        return;
    }
    makeWritable(path);
    // One snapshot of the entries: each is handled once, so a subfolder that cannot be
    // removed is never found again.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString full = entry.absoluteFilePath();
        if (entry.isSymLink()) {
            QFile::remove(full);
        } else if (entry.isDir()) {
            DeleteFolderTree(full);
        } else {
            makeWritable(full);
            QFile::remove(full);
        }
        QCoreApplication::processEvents();
    }
    QDir().rmdir(path);
}

} // namespace trimora
