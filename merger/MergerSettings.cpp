/*
 * Reads and writes the merger's stored choices: the combo box indices, the output folder and the
 * beep setting, kept in two files located through the suite's settings helpers. readMainSettings
 * starts from defaults and takes each stored value only when it parses as an index within its
 * choice list. A damaged or short file therefore changes only the values it holds validly.
 */
#include "MergerSettings.h"

#include "EncoderChoices.h"
#include "InstallPaths.h"
#include "SettingsText.h"

#include <cstdint>

namespace fusilo {

const QStringList& bitRateItems() {
    return sonvera::bitRateChoices();
}
const QStringList& rateItems() {
    return sonvera::sampleRateChoices();
}
const QStringList& channelItems() {
    return sonvera::channelChoices();
}

QString settingsFile() {
    return sonvera::settingsFile(QStringLiteral("setup_fusilo.ini"));
}
QString optionsFile() {
    return sonvera::settingsFile(QStringLiteral("options_fusilo.ini"));
}
QString defaultOutputFolder() {
    return sonvera::musicOutputFolder();
}

MainSettings readMainSettings(const QString& file) {
    MainSettings s;
    s.outputFolder = defaultOutputFolder();
    if (const auto text = sonvera::readSettingsText(file)) {
        const QStringList values = sonvera::settingsValues(*text);
        // A missing value reads as an empty string. settingsIndex is given the list size, and the
        // default stays whenever it yields nothing.
        if (const auto v = sonvera::settingsIndex(values.value(0), bitRateItems().size())) {
            s.bitRateIndex = *v;
        }
        if (const auto v = sonvera::settingsIndex(values.value(1), rateItems().size())) {
            s.rateIndex = *v;
        }
        if (const auto v = sonvera::settingsIndex(values.value(2), channelItems().size())) {
            s.channelIndex = *v;
        }
        if (values.size() > 3) {
            s.outputFolder = values.at(3);
        }
    }
    // A quoted but empty folder also falls back to the default, not only a missing line.
    if (s.outputFolder.isEmpty()) {
        s.outputFolder = defaultOutputFolder();
    }
    return s;
}

bool writeMainSettings(const MainSettings& s, const QString& file) {
    // The folder is written twice, while readMainSettings reads only the first four values.
    return sonvera::writeSettingsLines(
        file,
        {QString::number(s.bitRateIndex), QString::number(s.rateIndex),
         QString::number(s.channelIndex), s.outputFolder, s.outputFolder},
        sonvera::SettingsQuoting::Quoted);
}

int readBeepAfterMerge(const QString& file) {
    const QString text = sonvera::readSettingsText(file).value_or(QString());
    return int(sonvera::leadingSettingsInteger(sonvera::settingsLines(text).value(0), INT16_MIN,
                                               INT16_MAX));
}

bool writeBeepAfterMerge(int value, const QString& file) {
    return sonvera::writeSettingsLines(file, {QString::number(value)},
                                       sonvera::SettingsQuoting::Plain);
}

} // namespace fusilo
