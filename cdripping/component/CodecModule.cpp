#include "CodecModule.h"

#include "InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace sonvera::cd {
namespace {

struct LoadedModule {
    CodecModule* module = nullptr;
    QString error;
};

// The folders searched for the module, in order: beside the executable, its lib/ folder and an
// installed prefix's lib/sonvera/, the same for the install folder (programs started from
// elsewhere, such as drivers pointed at an install folder), then the folder the build wrote it
// to (tests).
QStringList moduleFolders() {
    QStringList folders;
    for (const QString& base : {QCoreApplication::applicationDirPath(), installFolder()}) {
        if (!base.isEmpty()) {
            folders << base << base + QStringLiteral("/lib")
                    << QDir::cleanPath(base + QStringLiteral("/../lib/sonvera"));
        }
    }
#ifdef SONVERA_CODEC_MODULE_DIR
    folders << QStringLiteral(SONVERA_CODEC_MODULE_DIR);
#endif
    folders.removeDuplicates();
    return folders;
}

LoadedModule load() {
    const QString fileName = QStringLiteral(SONVERA_CODEC_MODULE_FILE);
    LoadedModule loaded;
    for (const QString& folder : moduleFolders()) {
        const QString path = folder + u'/' + fileName;
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary library(path);
        const auto entry = reinterpret_cast<CodecModuleEntry>(library.resolve(kCodecModuleEntry));
        if (!entry) {
            loaded.error = QStringLiteral("the codec module %1 could not be loaded: %2")
                               .arg(path, library.errorString());
            continue;
        }
        loaded.module = entry(kCodecModuleVersion);
        if (loaded.module) {
            loaded.error.clear();
            return loaded;
        }
        loaded.error = QStringLiteral("the codec module %1 does not fit this program").arg(path);
    }
    if (loaded.error.isEmpty()) {
        loaded.error = QStringLiteral("the codec module %1 is missing").arg(fileName);
    }
    return loaded;
}

const LoadedModule& loadedModule() {
    static const LoadedModule loaded = load();
    return loaded;
}

} // namespace

CodecModule* codecModule() {
    return loadedModule().module;
}

QString codecModuleError() {
    return loadedModule().error;
}

} // namespace sonvera::cd
