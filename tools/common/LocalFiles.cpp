#include "LocalFiles.h"

#include "FailureCause.h"
#include "MediaProbe.h"
#include "NativeNames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera::tools {

QString kindOfNonFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    return QStringLiteral("not a regular file");
}

InputFile::~InputFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool InputFile::open(const QString& name, QString* reason) {
    m_name = name;
    const QByteArray path = nativeName(name);
    struct stat st;
    // Looked at before it is opened: opening a device or a pipe may itself do something.
    if (::stat(path.constData(), &st) != 0) {
        *reason = QStringLiteral("cannot read %1: %2").arg(name, systemError(errno));
        return false;
    }
    QString kind = kindOfNonFile(st.st_mode);
    if (kind.isEmpty()) {
        // Not closed on exec: the children may read it through its descriptor. Without
        // blocking, in case a pipe took the file's place meanwhile.
        m_fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
        if (m_fd < 0) {
            *reason = QStringLiteral("cannot read %1: %2").arg(name, systemError(errno));
            return false;
        }
        if (::fstat(m_fd, &st) == 0) {
            kind = kindOfNonFile(st.st_mode);
        }
    }
    if (!kind.isEmpty()) {
        *reason = QStringLiteral("%1 is %2, not a file").arg(name, kind);
        return false;
    }
    return true;
}

QString InputFile::url() const {
    if (isPlainName(m_name)) {
        return fileUrl(m_name);
    }
    return QStringLiteral("file:/proc/self/fd/%1").arg(m_fd);
}

namespace {
// The canonical form of a path whose last part may not exist: its folder resolved, the name
// kept. Empty when the folder cannot be resolved.
QByteArray canonical(const QByteArray& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved)) {
        return QByteArray(resolved);
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == ".." ||
        !::realpath(folder.constData(), resolved)) {
        return {};
    }
    QByteArray result(resolved);
    if (!result.endsWith('/')) {
        result += '/';
    }
    return result + name;
}
} // namespace

bool isSameFile(const QString& input, const QString& output) {
    const QByteArray in = nativeName(input);
    const QByteArray out = nativeName(output);
    struct stat a, b;
    if (::stat(in.constData(), &a) == 0 && ::stat(out.constData(), &b) == 0) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    const QByteArray x = canonical(in);
    return !x.isEmpty() && x == canonical(out);
}

} // namespace sonvera::tools
