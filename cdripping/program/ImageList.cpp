/*
 * Checks that a path names an existing disc image and appends its cleaned absolute path to the CD
 * component's image list file, one path per line, unless an entry already points at the same file.
 * The checks run in a fixed order: the extension, then that the file exists, then that the path
 * has no line break, then the size of the list. The list is read, blank lines are dropped, and it
 * is written back whole with the new path last.
 */
#include "ImageList.h"

#include "CdDrive.h"
#include "SettingsText.h"

#include <QDir>
#include <QFileInfo>

namespace sonvera::discora {

QString discImageFilter() {
    return QStringLiteral("Disc images (*.cue;*.toc;*.nrg)|*.cue;*.toc;*.nrg");
}

bool isDiscImageName(const QString& path) {
    // suffix() is the text after the last dot, so "a.b.CUE" gives "cue"; a name without a dot
    // gives an empty suffix and is refused.
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("cue") || ext == QLatin1String("toc") ||
           ext == QLatin1String("nrg");
}

bool rememberImage(const QString& path, QString* error) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!isDiscImageName(path)) {
        *error = QStringLiteral("%1 is not a disc image: Discora opens .cue, .toc and .nrg files.")
                     .arg(name);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("%1: no such file.").arg(name);
        return false;
    }
    // cleanPath folds "." and ".." and doubled separators, so "/x/y/../a.cue" compares equal to a
    // listed "/x/a.cue".
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // A line break inside the path would be read back as two separate entries.
    if (absolute.contains(u'\n') || absolute.contains(u'\r')) {
        *error = QStringLiteral("%1: a name with a line break cannot be kept.").arg(name);
        return false;
    }
    const QString listFile = cd::CdDrive::imageListFile();
    // size() of a missing list is 0, so a first image always passes this check.
    if (QFileInfo(listFile).size() > settingsReadLimit) {
        // Rewriting what could only be read in part would lose the rest.
        *error = QStringLiteral("The list of disc images (%1) is too long to add to.")
                     .arg(QDir::toNativeSeparators(listFile));
        return false;
    }
    const QDir listFolder = QFileInfo(listFile).absoluteDir();
    QStringList lines;
    // When the text cannot be read, value_or gives an empty list, and the file is written anew
    // with only this path.
    for (const QString& line : settingsLines(readSettingsText(listFile).value_or(QString()))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        // Relative lines resolve against the list's folder, and absolute lines stay as they are; a
        // match returns true without writing and leaves error unset.
        if (QDir::cleanPath(listFolder.absoluteFilePath(trimmed)) == absolute) {
            return true;
        }
        lines << trimmed;
    }
    lines << absolute;
    if (!writeSettingsLines(listFile, lines, SettingsQuoting::Plain)) {
        *error = QStringLiteral("The list of disc images (%1) could not be written.")
                     .arg(QDir::toNativeSeparators(listFile));
        return false;
    }
    return true;
}

} // namespace sonvera::discora
