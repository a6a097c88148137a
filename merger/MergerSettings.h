#pragma once
// The merger's two small files beside the program: "setup_fusilo.ini" (five quoted lines:
// bit-rate index, sample-rate index, channel index, output folder, output folder again) and
// "options_fusilo.ini" (one unquoted number: 0 beeps after a merge). A value that cannot be
// read or applied leaves its default.
#include <QString>
#include <QStringList>

namespace fusilo {

// The items of the three output combo boxes.
const QStringList& bitRateItems(); // "32" ... "320"
const QStringList& rateItems();    // "48000" ... "8000"
const QStringList& channelItems(); // "Mono", "Stereo"

struct MainSettings {
    int bitRateIndex = 7; // "128"
    int rateIndex = 1;    // "44100"
    int channelIndex = 1; // "Stereo"
    QString outputFolder; // <Music>/output
};

QString settingsFile(); // sonvera::settingsFile("setup_fusilo.ini")
QString optionsFile();  // sonvera::settingsFile("options_fusilo.ini")
QString defaultOutputFolder();

// Defaults, then whatever the file holds that can be applied.
MainSettings readMainSettings(const QString& file = settingsFile());
bool writeMainSettings(const MainSettings& settings, const QString& file = settingsFile());

// BeepAfterMerge: 0 when the file is missing or its line does not begin with a number.
int readBeepAfterMerge(const QString& file = optionsFile());
bool writeBeepAfterMerge(int value, const QString& file = optionsFile());

} // namespace fusilo
