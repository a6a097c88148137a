/*
 * Writes a tool's output into a file that gets its final name only at the end. The constructor
 * splits the final path into a folder and a name. create() opens the folder, removes hidden
 * temporaries left by dead runs of the same tool, and then tries an O_TMPFILE file, falling back
 * to a hidden name made with O_EXCL and registered for teardown. commit() renames the hidden file,
 * or links the unnamed one, into place. discard() or the destructor drops anything not committed.
 * Every name is resolved against the folder descriptor, so create() must come before the other
 * calls.
 */
#include "TempOutput.h"

#include "FailureCause.h"
#include "NativeNames.h"
#include "Teardown.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera::tools {

namespace {
QByteArray randomLetters() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Six characters drawn from the 62 letters and digits, which is what the {6} in
    // removeStale()'s pattern expects.
    QByteArray r(6, 'x');
    for (char& c : r) {
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    }
    return r;
}

// Whether the process that a hidden name carries is gone: no such process, or one that is not
// this tool (its number was given to another program since).
bool ownerGone(long long pid, const QString& toolName) {
    // This process's own pid never counts as gone, since its files belong to this live run. A pid
    // of 0 or below counts as gone.
    if (pid <= 0 || pid == ::getpid()) {
        return pid <= 0;
    }
    // EPERM means the process exists under another user, so only ESRCH proves it gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) {
        // When the process name cannot be read, the owner is taken to be alive and the file is
        // kept.
        return false;
    }
    return QString::fromLocal8Bit(comm.read(64)).trimmed() != toolName;
}
} // namespace

TempOutput::TempOutput(const QString& finalPath, const QString& toolName, bool named)
    : m_toolName(toolName), m_named(named) {
    const QByteArray path = nativeName(finalPath);
    const qsizetype slash = path.lastIndexOf('/');
    // "out.wav" gives folder "." and name "out.wav", "/out.wav" gives folder "/", and
    // "a/b/out.wav" gives folder "a/b". With no slash, mid(0) keeps the whole path as the name.
    m_folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    m_name = path.mid(slash + 1);
}

TempOutput::~TempOutput() {
    if (!m_committed) {
        discard();
    }
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
    }
}

QByteArray TempOutput::hiddenName(const QByteArray& random) const {
    const qsizetype dot = m_name.lastIndexOf('.');
    // A dot at position 0 is not an extension, so ".wav" stays whole as the base.
    QByteArray base = dot > 0 ? m_name.left(dot) : m_name;
    QByteArray ext = dot > 0 ? m_name.mid(dot) : QByteArray();
    const QByteArray tail =
        '.' + m_toolName.toUtf8() + '-' + QByteArray::number(::getpid()) + '-' + random;
    long limit = ::fpathconf(m_folderFd, _PC_NAME_MAX);
    if (limit <= 0) {
        limit = 255;
    }
    // The name must fit the folder's limit: the original name is cut, its extension last.
    const qsizetype over = 1 + base.size() + tail.size() + ext.size() - limit;
    if (over > 0) {
        base.chop(qMin(over, base.size()));
        if (1 + base.size() + tail.size() + ext.size() > limit) {
            ext.clear();
        }
    }
    return '.' + base + tail + ext;
}

void TempOutput::removeStale() {
    const int fd = ::openat(m_folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // Matches what hiddenName() builds: a dot, anything, ".<tool>-<pid>-", six letters, and an
    // optional extension. Group 1 captures the pid.
    const QRegularExpression pattern(QStringLiteral("^\\..*\\.%1-(\\d+)-[A-Za-z0-9]{6}(\\.[^/]*)?$")
                                         .arg(QRegularExpression::escape(m_toolName)));
    // A bound on the work in a folder with a great many entries.
    int looked = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (++looked > 100000) {
            break;
        }
        if (entry->d_name[0] != '.') {
            continue;
        }
        const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(entry->d_name));
        struct stat st;
        // Removes only regular files, checked without following links, that belong to this user
        // and whose process is gone.
        if (!m.hasMatch() || ::fstatat(m_folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            !ownerGone(m.captured(1).toLongLong(), m_toolName)) {
            continue;
        }
        ::unlinkat(m_folderFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool TempOutput::create(QString* error) {
    // The O_PATH descriptor only anchors the *at() calls. removeStale() opens a readable
    // descriptor of its own to list the entries.
    m_folderFd = ::open(m_folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) {
        *error = systemError(errno);
        return false;
    }
    removeStale();
    if (!m_named) {
        // Not closed on exec: the encoder child writes through it.
        m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_RDWR, 0666);
        if (m_fd >= 0) {
            return true;
        }
        // These errors mean that unnamed files are not available here, so the code falls through
        // to a hidden name. Any other error is a real failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            *error = systemError(errno);
            return false;
        }
    }
    // No unnamed files here: a hidden name, made by this process alone.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QByteArray name = hiddenName(randomLetters());
        m_fd = ::openat(m_folderFd, name.constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW, 0666);
        if (m_fd >= 0) {
            m_namedTemp = name;
            // Registered at once, so a stop signal from here on removes the file.
            setTeardownFile(m_folder + '/' + name);
        } else if (errno != EEXIST) {
            *error = systemError(errno);
            return false;
        }
    }
    // All 100 random names were taken.
    if (m_fd < 0) {
        *error = systemError(EEXIST);
        return false;
    }
    return true;
}

QString TempOutput::target() const {
    return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

QString TempOutput::namedPath() const {
    return m_namedTemp.isEmpty() ? QString() : nameFromNative(m_folder + '/' + m_namedTemp);
}

long long TempOutput::size() const {
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

bool TempOutput::linkAs(const QByteArray& name) {
    // AT_SYMLINK_FOLLOW makes linkat link the file that the /proc entry points to, not the entry
    // itself.
    const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
    if (::linkat(AT_FDCWD, self.constData(), m_folderFd, name.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        return true;
    }
    const int first = errno;
    // Without /proc, the privileged way; otherwise the first reason stands.
    if (first == ENOENT && ::linkat(m_fd, "", m_folderFd, name.constData(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    errno = first;
    return false;
}

bool TempOutput::commit(bool replace, bool* existed, QString* error) {
    *existed = false;
    int rc = 0;
    if (!m_namedTemp.isEmpty()) {
        // Without `replace`, RENAME_NOREPLACE makes the rename fail with EEXIST instead of
        // overwriting.
        rc = ::renameat2(m_folderFd, m_namedTemp.constData(), m_folderFd, m_name.constData(),
                         replace ? 0 : RENAME_NOREPLACE);
        if (rc != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: check, then rename.
            struct stat st;
            if (::fstatat(m_folderFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                // Set so that the failure reports an existing output, which sets `existed`.
                errno = EEXIST;
            } else {
                rc =
                    ::renameat(m_folderFd, m_namedTemp.constData(), m_folderFd, m_name.constData());
            }
        }
    } else if (!linkAs(m_name)) {
        rc = -1;
        // linkat never replaces. So the file is linked under a fresh hidden name, and renameat,
        // which does replace, moves it over the old file in one step.
        if (errno == EEXIST && replace) {
            // Linked under a hidden name, then put in place with one rename.
            QByteArray hidden;
            for (int attempt = 0; attempt < 100 && hidden.isEmpty(); ++attempt) {
                const QByteArray name = hiddenName(randomLetters());
                if (linkAs(name)) {
                    hidden = name;
                } else if (errno != EEXIST) {
                    break;
                }
            }
            if (!hidden.isEmpty()) {
                setTeardownFile(m_folder + '/' + hidden);
                rc = ::renameat(m_folderFd, hidden.constData(), m_folderFd, m_name.constData());
                // Saved because unlinkat and setTeardownFile may change errno before the failure
                // is reported.
                const int saved = errno;
                if (rc != 0) {
                    ::unlinkat(m_folderFd, hidden.constData(), 0);
                }
                setTeardownFile({});
                errno = saved;
            }
        }
    }
    if (rc != 0) {
        *existed = errno == EEXIST;
        *error = systemError(errno);
        discard();
        return false;
    }
    // Marking the commit keeps the destructor from discarding the file that now has its final
    // name.
    m_committed = true;
    m_namedTemp.clear();
    setTeardownFile({});
    ::close(m_fd);
    m_fd = -1;
    return true;
}

// Can be called more than once: clearing the name and setting the descriptor to -1 make a second
// call do nothing.
void TempOutput::discard() {
    if (!m_namedTemp.isEmpty()) {
        ::unlinkat(m_folderFd, m_namedTemp.constData(), 0);
        m_namedTemp.clear();
        setTeardownFile({});
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace sonvera::tools
