#include "ScratchRoot.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace sonvera {
namespace {
QString& overriddenRoot() {
    static QString root;
    return root;
}
} // namespace

QString scratchRoot() {
    if (!overriddenRoot().isEmpty()) {
        return overriddenRoot();
    }
    return QDir::tempPath() + QStringLiteral("/sonvera-") + QString::number(getuid());
}

QString scratchPath(const QString& relative) {
    return scratchRoot() + u'/' + relative;
}

bool ensureScratchRoot(QString* error) {
    const QString root = scratchRoot();
    const QByteArray native = QFile::encodeName(root);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (mkdir(native.constData(), 0700) != 0 || lstat(native.constData(), &st) != 0) {
            if (error) {
                *error = QStringLiteral("The scratch folder %1 cannot be created.").arg(root);
            }
            return false;
        }
    }
    const bool realFolder = S_ISDIR(st.st_mode);
    const bool ours = st.st_uid == getuid();
    const bool privateMode = (st.st_mode & 0077) == 0;
    if (!realFolder || !ours || !privateMode) {
        if (error) {
            *error = QStringLiteral("The scratch folder %1 is not a private folder of this user "
                                    "(it must be a real folder, owned by you, with mode 0700). "
                                    "Remove or fix it and start again.")
                         .arg(root);
        }
        return false;
    }
    return true;
}

void setScratchRoot(const QString& folder) {
    overriddenRoot() = folder;
}

} // namespace sonvera
