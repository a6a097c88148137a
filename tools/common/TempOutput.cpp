#include "TempOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera::tools {

namespace {
// What the signal handler needs, kept in plain storage it may touch safely.
char g_tempPath[4096] = {0};
volatile pid_t g_child = 0;

void onSignal(int sig) {
    if (g_child > 0) {
        ::kill(g_child, SIGKILL);
    }
    if (g_tempPath[0] != 0) {
        ::unlink(g_tempPath);
    }
    ::_exit(128 + sig);
}

void installHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(sig, &sa, nullptr);
    }
}

void remember(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    if (static_cast<size_t>(bytes.size()) < sizeof g_tempPath) {
        std::memcpy(g_tempPath, bytes.constData(), bytes.size() + 1);
    } else {
        g_tempPath[0] = 0;
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}
} // namespace

TempOutput::TempOutput(const QString& finalPath)
    : m_finalPath(QFileInfo(finalPath).absoluteFilePath()) {}

TempOutput::~TempOutput() {
    if (!m_committed) {
        discard();
    }
}

void TempOutput::setChild(pid_t pid) {
    g_child = pid;
}

bool TempOutput::create(const QString& toolName, QString* error) {
    const QFileInfo fi(m_finalPath);
    const QString suffix = fi.suffix();
    const QString base =
        suffix.isEmpty() ? fi.fileName() : fi.fileName().chopped(suffix.size() + 1);
    QString pattern = fi.absolutePath() + QStringLiteral("/.") + base + u'.' + toolName +
                      QStringLiteral("-XXXXXX");
    if (!suffix.isEmpty()) {
        pattern += u'.' + suffix;
    }
    installHandlers();
    QTemporaryFile file(pattern);
    file.setAutoRemove(false);
    if (!file.open()) {
        *error =
            QStringLiteral("%1: cannot write in the folder %2: %3")
                .arg(m_finalPath, QDir::toNativeSeparators(fi.absolutePath()), file.errorString());
        return false;
    }
    m_tempPath = file.fileName();
    remember(m_tempPath);
    // A new output gets the usual permissions of a new file, not the private ones of a
    // temporary.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.handle(), 0666 & ~mask);
    file.close();
    return true;
}

bool TempOutput::commit(bool replace, QString* error) {
    const QByteArray from = QFile::encodeName(m_tempPath);
    const QByteArray to = QFile::encodeName(m_finalPath);
    int rc = 0;
    if (replace) {
        rc = ::rename(from.constData(), to.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: check, then rename.
            if (QFileInfo::exists(m_finalPath)) {
                errno = EEXIST;
            } else {
                rc = ::rename(from.constData(), to.constData());
            }
        }
    }
    if (rc != 0) {
        *error = errno == EEXIST
                     ? QStringLiteral("%1: the file exists already (use -y to replace it)")
                           .arg(m_finalPath)
                     : QStringLiteral("%1: cannot be written: %2")
                           .arg(m_finalPath, QString::fromLocal8Bit(std::strerror(errno)));
        discard();
        return false;
    }
    m_committed = true;
    remember(QString());
    return true;
}

void TempOutput::discard() {
    if (!m_tempPath.isEmpty()) {
        QFile::remove(m_tempPath);
    }
    remember(QString());
}

} // namespace sonvera::tools
