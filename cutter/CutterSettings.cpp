#include "CutterSettings.h"

#include "InstallPaths.h"
#include "SettingsText.h"

#include <cstdint>

namespace trimora {

QString settingsFilePath() {
    return sonvera::settingsFile(QStringLiteral("setup_trimora.ini"));
}

AfterSaveSettings readSettingsFile(const QString& path) {
    // Two fields separated by commas or line ends, each its leading number rounded to a
    // 16-bit integer (0 when it does not fit).
    AfterSaveSettings s;
    const QStringList fields =
        sonvera::settingsValues(sonvera::readSettingsText(path).value_or(QString()));
    s.afterSaveChoice = int(sonvera::leadingSettingsInteger(fields.value(0), INT16_MIN, INT16_MAX));
    s.beepChoice = int(sonvera::leadingSettingsInteger(fields.value(1), INT16_MIN, INT16_MAX));
    return s;
}

bool writeSettingsFile(const QString& path, const AfterSaveSettings& settings) {
    return sonvera::writeSettingsLines(
        path, {QString::number(settings.afterSaveChoice), QString::number(settings.beepChoice)},
        sonvera::SettingsQuoting::Plain);
}

} // namespace trimora
