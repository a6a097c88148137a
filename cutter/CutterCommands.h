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

// The scratch sound the decode writes and everything else reads: "open.wav" in the
// window's own scratch folder (by default the first window's, "tmp").
QString scratchSoundPath(const QString& folder = QStringLiteral("tmp"));

// coder -i "<input>" -y -vn <scratch sound>
QString decodeCommandLine(const QString& inputPath,
                          const QString& scratchSound = scratchSoundPath());

// The upper-cased last three characters of the output path ("MP3", "WMA", "WAV", "AMR"),
// blanks trimmed.
QString saveExtension(const QString& outputPath);
bool isSaveExtension(const QString& extension);

struct SaveSettings {
    int bitrateIndex = 8;
    int rateIndex = 1;
    int channelIndex = 1;
    int mp3BitRate = 0; // kbit/s written instead of the list's entry, when not 0
    int wmaRate = 0;    // WMA only: Hz and channels to write, when not 0 (see planWma)
    int wmaChannels = 0;
};

// What a WMA file can hold of a sound of `rate` Hz with `channels` channels: the encoder
// takes at most 48000 Hz and two channels. Beyond them the plan names the rate and channels
// that will be written (44100 Hz for multiples of it, else 48000 Hz; two channels) and a
// notice that says so; within them it is all 0 and empty.
struct WmaPlan {
    int rate = 0;
    int channels = 0;
    QString notice;
};
WmaPlan planWma(int rate, int channels);

// Seconds as the encoder reads them: whole seconds plain ("30"), others to the hundredth
// ("5.03").
QString secondsArgument(double seconds);

// The save command line for the section from selStart lasting selEnd - selStart seconds
// (to the hundredth); empty for an output path whose extension is none of the four.
QString saveCommandLine(double selStart, double selEnd, const QString& outputPath,
                        const SaveSettings& settings,
                        const QString& scratchSound = scratchSoundPath());

// The MP3 sample rate and bit rate the settings ask for (Hz, kbit/s; 0 for no entry).
int settingsRate(const SaveSettings& settings);
int settingsBitRate(const SaveSettings& settings);

// The caption of the file name label: the text, or its first 32 characters and "..." when it
// is longer than 35. The window gives it the file's name.
QString fileNameCaption(const QString& path);

} // namespace trimora
