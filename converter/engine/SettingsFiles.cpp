/*
 * Names the converter's two settings files and maps them to and from MainSettings and Options.
 * Main settings are taken by position from the parsed values, and each index is applied only when
 * settingsIndex accepts it for its list length. Options are taken per line as bounded leading
 * integers. Both writers put values in the same order the readers expect.
 */
#include "SettingsFiles.h"

#include "CommandTable.h"
#include "InstallPaths.h"
#include "SettingsText.h"

#include <QThread>
#include <cstdint>

namespace sonvera::morphix {

QString defaultOutputFolder() {
    return musicOutputFolder();
}
QString setupFile() {
    return settingsFile(QStringLiteral("setup_morphix.ini"));
}
QString optionsFile() {
    return settingsFile(QStringLiteral("options_morphix.ini"));
}

MainSettings readMainSettings(const QString& file) {
    MainSettings s;
    const QStringList values = settingsValues(readSettingsText(file).value_or(QString()));
    // values.value(i) gives an empty string past the end, so a short file leaves the later fields
    // at their defaults.
    if (auto v = settingsIndex(values.value(0), bitRateCount)) {
        s.bitRateIndex = *v;
    }
    if (auto v = settingsIndex(values.value(1), sampleRateCount)) {
        s.sampleRateIndex = *v;
    }
    if (auto v = settingsIndex(values.value(2), channelCount)) {
        s.channelIndex = *v;
    }
    // Taken as written, even when empty.
    s.outputFolder = values.value(3);
    if (auto v = settingsIndex(values.value(4), formatCount)) {
        s.formatIndex = *v;
    }
    return s;
}

bool writeMainSettings(const MainSettings& s, const QString& file) {
    // The order here must match the read positions 0 to 4.
    return writeSettingsLines(file,
                              {QString::number(s.bitRateIndex), QString::number(s.sampleRateIndex),
                               QString::number(s.channelIndex), s.outputFolder,
                               QString::number(s.formatIndex)},
                              SettingsQuoting::Quoted);
}

Options readOptions(const QString& file) {
    Options o;
    const auto text = readSettingsText(file);
    if (!text) {
        // An unreadable or missing file returns all zeros.
        return o;
    }
    const QStringList lines = settingsLines(*text);
    // Reads line i's leading integer within low..high; the bounds equal each field's width, so the
    // casts below never truncate.
    const auto fit = [&](int i, qint64 low, qint64 high) {
        return leadingSettingsInteger(lines.value(i), low, high);
    };
    o.soundReminder = qint16(fit(0, INT16_MIN, INT16_MAX));
    o.cutEnabled = qint16(fit(1, INT16_MIN, INT16_MAX));
    o.cutStart = qint32(fit(2, INT32_MIN, INT32_MAX));
    o.cutLength = qint32(fit(3, INT32_MIN, INT32_MAX));
    // Bounded to 0..64, so a stored 100 is refused and reads as 0, one per core.
    o.conversionsAtOnce = qint32(fit(4, 0, maxConversionsAtOnce));
    return o;
}

int conversionsAtOnce(const Options& options) {
    if (options.conversionsAtOnce > 0) {
        // A stored value of 3 gives 3; 0 with 8 cores gives 8, capped at 64 and never below 1.
        return qMin(options.conversionsAtOnce, maxConversionsAtOnce);
    }
    return qBound(1, QThread::idealThreadCount(), maxConversionsAtOnce);
}

bool writeOptions(const Options& o, const QString& file) {
    QStringList lines;
    // Widened to qint64 so that one loop writes all five fields in read order.
    for (const qint64 v : {qint64(o.soundReminder), qint64(o.cutEnabled), qint64(o.cutStart),
                           qint64(o.cutLength), qint64(o.conversionsAtOnce)}) {
        lines << QString::number(v);
    }
    return writeSettingsLines(file, lines, SettingsQuoting::Plain);
}

} // namespace sonvera::morphix
