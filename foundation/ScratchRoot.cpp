/*
 * Picks a private scratch root once per process and builds paths and folders beneath it.
 * chooseRoot tries the uid-named folder in the temp base, then a folder in a private
 * $XDG_RUNTIME_DIR, then a root recorded in the user's cache, and finally a fresh mkdtemp folder,
 * which it records. The choice is cached in a process-wide State, which also holds the program
 * name that scratchFolder appends and the two test seams. ensureScratchRoot re-checks the cached
 * root and chooses again when it is no longer private; ensureScratchFolder then claims each level
 * below it.
 */
#include "ScratchRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace sonvera {
namespace {

struct State {
    // When set, scratchRoot returns it as is, and ensureScratchRoot never chooses again.
    QString overridden; // test seam
    QString tempBase;   // test seam for the default's parent
    // Empty until the first successful choice; clearing it forces a new choice.
    QString chosen;     // the root picked for this process
    QString program;
};

State& state() {
    static State s;
    return s;
}

QString tempBase() {
    return state().tempBase.isEmpty() ? QDir::tempPath() : state().tempBase;
}

QString defaultRoot() {
    // For uid 1000 with /tmp as the temp path this is "/tmp/sonvera-1000".
    return tempBase() + QStringLiteral("/sonvera-") + QString::number(getuid());
}

// A real folder (not a link) owned by this user that nobody else can enter.
bool isPrivateFolder(const QString& path) {
    struct stat st {};
    // lstat does not follow links, so a link with the root's name fails S_ISDIR even when it
    // points at a private folder.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return false;
    }
    // Mask 0077 covers every group and other permission bit; any one of them set refuses the
    // folder.
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool exists(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Makes the folder when missing (its parent must exist) and tells whether it is private.
bool claim(const QString& path) {
    if (!exists(path)) {
        const QByteArray native = QFile::encodeName(path);
        // EEXIST is tolerated because another process may create the folder between the check and
        // mkdir; the privacy check then decides.
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // An existing folder is never repaired: a wrong owner or mode just makes claim fail.
    return isPrivateFolder(path);
}

QString recordFile() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Empty when there is no cache location, which turns off both reading and writing the record.
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/sonvera/scratch-root");
}

QString recordedRoot() {
    const QString file = recordFile();
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        return {};
    }
    // At most 4096 bytes are read, and the record counts only when it is an absolute path to a
    // folder that is still private.
    const QString path = QString::fromUtf8(f.read(4096)).trimmed();
    return path.startsWith(u'/') && isPrivateFolder(path) ? path : QString();
}

void recordRoot(const QString& root) {
    const QString file = recordFile();
    if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) {
        return;
    }
    // QSaveFile replaces the record only on commit, so no reader sees half a path.
    QSaveFile f(file);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(root.toUtf8() + '\n');
        f.commit();
    }
}

QString freshPrivateFolder() {
    QByteArray pattern = QFile::encodeName(defaultRoot() + QStringLiteral("-XXXXXX"));
    // mkdtemp replaces the six X with a unique suffix and creates the folder with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return QFile::decodeName(pattern);
}

// The first private place among: the default name, the runtime folder, the recorded
// fallback, a fresh one. Empty when none can be made.
QString chooseRoot() {
    const QString primary = defaultRoot();
    if (claim(primary)) {
        return primary;
    }
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder itself must pass the privacy check before a subfolder is made in it.
    if (!runtime.isEmpty() && isPrivateFolder(QFile::decodeName(runtime))) {
        const QString inRuntime = QFile::decodeName(runtime) + QStringLiteral("/sonvera");
        if (claim(inRuntime)) {
            return inRuntime;
        }
    }
    const QString recorded = recordedRoot();
    // No claim is needed here, since recordedRoot already checked that the folder is private.
    if (!recorded.isEmpty()) {
        return recorded;
    }
    const QString fresh = freshPrivateFolder();
    if (!fresh.isEmpty()) {
        // The record is written on a best-effort basis: the fresh folder is returned even when
        // writing it fails.
        recordRoot(fresh);
    }
    return fresh;
}

} // namespace

QString scratchRoot() {
    State& s = state();
    if (!s.overridden.isEmpty()) {
        return s.overridden;
    }
    if (s.chosen.isEmpty()) {
        s.chosen = chooseRoot();
        if (s.chosen.isEmpty()) {
            // The default name keeps the returned path non-empty; claim fails on it again, and
            // ensureScratchRoot reports it.
            return defaultRoot(); // refused by ensureScratchRoot with its message
        }
    }
    return s.chosen;
}

QString scratchFolder() {
    const QString& program = state().program;
    // Example: root "/tmp/sonvera-1000" with program "trimora" gives "/tmp/sonvera-1000/trimora".
    return program.isEmpty() ? scratchRoot() : scratchRoot() + u'/' + program;
}

QString scratchPath(const QString& relative) {
    return scratchFolder() + u'/' + relative;
}

bool ensureScratchRoot(QString* error) {
    State& s = state();
    QString root = scratchRoot();
    bool ok = claim(root);
    // There is only one retry, and an overridden root is never replaced, so a bad override is
    // reported directly.
    if (!ok && s.overridden.isEmpty()) {
        // The chosen place was removed or taken over since: choose again.
        s.chosen.clear();
        root = scratchRoot();
        ok = claim(root);
    }
    if (!ok && error) {
        *error = QStringLiteral("The scratch folder %1 is not a private folder of this user "
                                "(it must be a real folder, owned by you, with mode 0700). "
                                "Remove or fix it and start again.")
                     .arg(root);
    }
    return ok;
}

bool ensureScratchFolder(const QString& relative, QString* error) {
    if (!ensureScratchRoot(error)) {
        return false;
    }
    const QString target = relative.isEmpty() ? scratchFolder() : scratchPath(relative);
    QString built = scratchRoot();
    // target is the root itself or starts with the root and "/", so this leaves only the levels
    // below the root, or nothing.
    const QString rest = target.mid(built.size() + 1);
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        built += u'/' + part;
        // Each level is claimed in turn, so every folder from the root down must be private to
        // this user.
        if (!claim(built)) {
            if (error) {
                *error = QStringLiteral("The scratch folder %1 cannot be created.").arg(built);
            }
            return false;
        }
    }
    return true;
}

void setScratchProgram(const QString& name) {
    state().program = name;
}

QString scratchProgram() {
    return state().program;
}

void setScratchRoot(const QString& folder) {
    state().overridden = folder;
}

void setScratchTempBase(const QString& folder) {
    state().tempBase = folder;
    // Clearing the cached choice makes the next scratchRoot choose again under the new base.
    state().chosen.clear();
}

} // namespace sonvera
