#pragma once
// The converter's two small files beside the program: "setup_morphix.ini" (the main window's
// output choices, five quoted values) and "options_morphix.ini" (reminder sound, cut window
// and how many conversions run at once, five plain numbers; a file of four, written before
// the last line existed, reads as one conversion per core), read and written through the suite's
// one bounded settings-text reader. Reading never fails: what cannot be applied keeps its default.
#include <QString>

namespace sonvera::morphix {

// Lengths of the main window's lists, which bound the indexes that can be applied.
constexpr int bitRateCount = 12;
constexpr int sampleRateCount = 8;
constexpr int channelCount = 2;

struct MainSettings {
    int bitRateIndex = 7;    // "128"
    int sampleRateIndex = 1; // "44100"
    int channelIndex = 1;    // "Stereo"
    QString outputFolder;    // empty: the default output folder
    int formatIndex = 0;     // "MP3"
};

struct Options {
    qint16 soundReminder = 0; // 0 on, 1 off
    qint16 cutEnabled = 0;
    qint32 cutStart = 0;
    qint32 cutLength = 0;
    qint32 conversionsAtOnce = 0; // 0: one per processor core
};

// The most conversions the Options allow at once.
constexpr int maxConversionsAtOnce = 64;

// How many conversions run at once: the stored number (1 is one file after the other), or
// one per processor core when none is stored; always 1..maxConversionsAtOnce.
int conversionsAtOnce(const Options& options);

QString defaultOutputFolder(); // <Music>/output (musicOutputFolder)
QString setupFile();           // settingsFile("setup_morphix.ini")
QString optionsFile();         // settingsFile("options_morphix.ini")

// Reads the settings file; a missing file gives the defaults, an empty folder the default
// folder, an index out of range or not a number keeps that default.
MainSettings readMainSettings(const QString& file = setupFile());
bool writeMainSettings(const MainSettings& settings, const QString& file = setupFile());

// Reads the options file: each line's leading number (0 when none), rounded; a value that does
// not fit its width keeps the default 0.
Options readOptions(const QString& file = optionsFile());
bool writeOptions(const Options& options, const QString& file = optionsFile());

} // namespace sonvera::morphix
