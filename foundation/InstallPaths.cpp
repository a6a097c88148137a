#include "InstallPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace sonvera {
namespace {
QString& overriddenFolder() {
    static QString folder;
    return folder;
}
bool& launcherEnabled() {
    static bool enabled = true;
    return enabled;
}
} // namespace

QString installFolder() {
    if (!overriddenFolder().isEmpty()) {
        return overriddenFolder();
    }
    return QCoreApplication::applicationDirPath();
}

void setInstallFolder(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && f.endsWith(u'/')) {
        f.chop(1);
    }
    overriddenFolder() = f;
}

QString dataTool(const QString& tool) {
    return installFolder() + QStringLiteral("/data/") + tool;
}

QString installFile(const QString& fileName) {
    return installFolder() + u'/' + fileName;
}

void startLauncher() {
    if (!launcherEnabled()) {
        return;
    }
    const QString launcher = installFile(QStringLiteral("sonvera"));
    if (QFileInfo(launcher).isExecutable()) {
        QProcess::startDetached(launcher, {}, installFolder());
    }
}

void setLauncherEnabled(bool enabled) {
    launcherEnabled() = enabled;
}

} // namespace sonvera
