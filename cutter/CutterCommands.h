#pragma once
// The command lines the cutter hands to the encoder tool: the decode of a media file into the
// scratch WAV, and the save of a section in one of the four output formats; with the fixed
// lists of the MP3 settings that the save reads by index.
#include <QString>
#include <QStringList>

namespace trimora {

// The entries of the bit rate, sample rate and channel lists, in list order.
const QStringList& bitrateEntries(); // "32" ... "320"
const QStringList& rateEntries();    // "48000" ... "8000"
const QStringList& channelEntries(); // "Mono", "Stereo"

// The scratch sound the decode writes and everything else reads.
QString scratchSoundPath();

// coder -i "<input>" -y -vn <scratch sound>
QString decodeCommandLine(const QString& inputPath);

// The upper-cased last three characters of the output path ("MP3", "WMA", "WAV", "AMR"),
// blanks trimmed.
QString saveExtension(const QString& outputPath);
bool isSaveExtension(const QString& extension);

struct SaveSettings {
    int bitrateIndex = 8;
    int rateIndex = 1;
    int channelIndex = 1;
};

// The save command line for the section from selStart lasting selEnd - selStart seconds;
// empty for an output path whose extension is none of the four.
QString saveCommandLine(int selStart, int selEnd, const QString& outputPath,
                        const SaveSettings& settings);

// The caption of the file name label: the path, or its first 32 characters and "..." when it
// is longer than 35.
QString fileNameCaption(const QString& path);

} // namespace trimora
