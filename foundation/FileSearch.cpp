#include "FileSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Listing order is name order (code-unit order, case-sensitive), so a search gives the same
// result every time. Hidden and system entries are listed like any other. A symbolic link
// to a folder is neither searched nor listed: searching it could loop forever, and it is no
// file for the callers' queues. Any other entry that is not a folder (files, links to files,
// broken links) is appended.

namespace sonvera {
namespace {
constexpr int kMaxSubfolders = 200;
} // namespace

void SearchFolder(const QString& folder, QStringList& list) {
    if (folder.isEmpty()) {
        return; // an empty text names no folder (not the current one)
    }
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        return;
    }
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    QStringList subfolders;
    int count = 0;
    bool first = true;
    for (const QFileInfo& entry : entries) {
        if (!first) {
            // Let window events run between entries, as the callers expect.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        first = false;
        const QString path = folder + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (entry.isSymLink()) {
                continue;
            }
            ++count;
            if (count <= kMaxSubfolders) {
                subfolders << path;
            }
        } else {
            list << path;
        }
    }
    for (const QString& sub : std::as_const(subfolders)) {
        SearchFolder(sub, list);
    }
}

} // namespace sonvera
