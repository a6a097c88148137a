#include "CutterSettings.h"

#include "InstallPaths.h"
#include "ProgressReaders.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace trimora {

namespace {
// The leading decimal number of a field (a sign allowed), rounded to an integer; a number
// that does not fit a 16-bit integer cannot be applied and leaves the default 0.
int fieldValue(const QString& field) {
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = number.match(field);
    if (!m.hasMatch()) {
        return 0;
    }
    const long long v = sonvera::roundHalfEven(m.captured(1).toDouble());
    return v < -32768 || v > 32767 ? 0 : int(v);
}
} // namespace

QString settingsFilePath() {
    return sonvera::settingsFile(QStringLiteral("setup_trimora.ini"));
}

AfterSaveSettings readSettingsFile(const QString& path) {
    AfterSaveSettings s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return s;
    }
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    static const QRegularExpression separators(QStringLiteral("[,\\r\\n]+"));
    const QStringList fields = text.split(separators, Qt::SkipEmptyParts);
    if (fields.size() > 0) {
        s.afterSaveChoice = fieldValue(fields.at(0));
    }
    if (fields.size() > 1) {
        s.beepChoice = fieldValue(fields.at(1));
    }
    return s;
}

bool writeSettingsFile(const QString& path, const AfterSaveSettings& settings) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QStringLiteral("%1\r\n%2\r\n")
                   .arg(settings.afterSaveChoice)
                   .arg(settings.beepChoice)
                   .toUtf8());
    return file.commit();
}

} // namespace trimora
