/*
 * Resolves the suite's folders from the program folder, which a test may override; every path
 * function starts from installFolder(), and the installed-layout check chooses between the build
 * layout and the <prefix> layout. The overrides and the launcher switch live in function-local
 * statics, shared by every caller in the process. settingsFile looks for a file beside the
 * programs first, and only then falls back to the config folder.
 */
#include "InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace sonvera {
namespace {
// Kept in a function-local static, so it starts empty before any caller runs; empty means no
// override.
QString& overriddenFolder() {
    static QString folder;
    return folder;
}
QString& overriddenConfig() {
    static QString folder;
    return folder;
}
bool& launcherEnabled() {
    static bool enabled = true;
    return enabled;
}

QString withoutTrailingSlash(QString f) {
    // The size check keeps a lone "/" as the root: "/" stays "/", while "/opt/x//" becomes
    // "/opt/x".
    while (f.size() > 1 && f.endsWith(u'/')) {
        f.chop(1);
    }
    return f;
}

// <prefix> of an installed layout, from the program folder <prefix>/bin.
QString prefixFolder() {
    // cleanPath folds the "/..": a program folder "/usr/bin" gives "/usr".
    return QDir::cleanPath(installFolder() + QStringLiteral("/.."));
}

QString suiteFolderIn(QStandardPaths::StandardLocation location) {
    const QString base = QStandardPaths::writableLocation(location);
    // An unknown location stays empty instead of becoming a bare "/sonvera" at the root.
    return base.isEmpty() ? QString() : base + QStringLiteral("/sonvera");
}
} // namespace

QString installFolder() {
    if (!overriddenFolder().isEmpty()) {
        return overriddenFolder();
    }
    return QCoreApplication::applicationDirPath();
}

void setInstallFolder(const QString& folder) {
    overriddenFolder() = withoutTrailingSlash(folder);
}

bool isInstalledLayout() {
    const QString folder = installFolder();
    // A data/ folder wins, so a folder with both data/ and ../share/sonvera is read as the build
    // layout.
    return !QFileInfo(folder + QStringLiteral("/data")).isDir() &&
           QFileInfo(folder + QStringLiteral("/../share/sonvera")).isDir();
}

QString dataTool(const QString& tool) {
    if (isInstalledLayout()) {
        return prefixFolder() + QStringLiteral("/libexec/sonvera/") + tool;
    }
    return installFolder() + QStringLiteral("/data/") + tool;
}

QString installFile(const QString& fileName) {
    if (isInstalledLayout()) {
        return prefixFolder() + QStringLiteral("/share/sonvera/") + fileName;
    }
    return installFolder() + u'/' + fileName;
}

QString programFile(const QString& name) {
    return installFolder() + u'/' + name;
}

QString configFolder() {
    if (!overriddenConfig().isEmpty()) {
        return overriddenConfig();
    }
    return suiteFolderIn(QStandardPaths::GenericConfigLocation);
}

void setConfigFolder(const QString& folder) {
    overriddenConfig() = withoutTrailingSlash(folder);
}

QString settingsFile(const QString& fileName) {
    const QString beside = programFile(fileName);
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString folder = configFolder();
    if (folder.isEmpty()) {
        return beside; // no home to keep settings in: the portable place is the only one
    }
    QDir().mkpath(folder);
    return folder + u'/' + fileName;
}

QString cacheFolder() {
    return suiteFolderIn(QStandardPaths::GenericCacheLocation);
}

QString musicOutputFolder() {
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty()) {
        // Without a Music location, the output goes to <home>/output.
        music = QDir::homePath();
    }
    return withoutTrailingSlash(music) + QStringLiteral("/output");
}

void startLauncher() {
    if (!launcherEnabled()) {
        return;
    }
    const QString launcher = programFile(QStringLiteral("sonvera"));
    // isExecutable is false for a missing file, so a missing launcher is passed over without a
    // message.
    if (QFileInfo(launcher).isExecutable()) {
        // The launcher runs with the program folder as its working directory.
        QProcess::startDetached(launcher, {}, installFolder());
    }
}

void setLauncherEnabled(bool enabled) {
    launcherEnabled() = enabled;
}

} // namespace sonvera
