#pragma once
// The tool command lines of a merge run and the names of its scratch parts. Parts stay
// lossless and all share one layout, whatever the inputs are: raw 32-bit float samples at the
// sample rate and channel count chosen for the result (`PartLayout`). A raw part has no header
// and so no size limit, and two parts join by plain appending. Every input is converted once
// to such a part: MP3 files by ffmpeg, which drops the encoder delay and padding the file's
// header records, all others by sox. Only the last command encodes MP3, once, with ffmpeg's
// LAME encoder, which writes the delay and padding of the result into its header so that
// players know its real length.
#include <QString>

namespace fusilo {

// n in decimal with at least four digits: 1 -> "0001", 12345 -> "12345".
QString stepName(int n);

// The scratch folder of the merge and the names of its files.
QString scratchFolder();    // <scratch root>/tmpMerge
QString resultPart(int n);  // tmpMerge/r{N}.f32: inputs 1..n joined
QString inputPart(int n);   // tmpMerge/{N}.f32: input n alone
QString mergedFile();       // tmpMerge/merged.mp3: the finished result
QString sharedScratchMp3(); // tmp/tmp.mp3, removed after every tool run

// The output settings of the final encode, as the combo boxes show them.
struct EncodeSettings {
    QString rate = QStringLiteral("44100");  // Hz
    QString bitRate = QStringLiteral("128"); // kbit/s
    int channels = 2;                        // 1 Mono, 2 Stereo
};

// The layout of every part: 32-bit float, native (little-endian) order, interleaved.
struct PartLayout {
    int rate = 44100;
    int channels = 2;
    int frameBytes() const { return 4 * channels; }
};
PartLayout partLayout(const EncodeSettings& settings);

// True for the inputs ffmpeg decodes (MP3: its header's delay and padding are honoured).
bool decodedByFfmpeg(const QString& input);

// input -> r{n} part (the first file of the run).
QString firstConversion(const QString& input, int n, const EncodeSettings& settings);
// input -> {n+1} part (every later file).
QString laterConversion(const QString& input, int n, const EncodeSettings& settings);
// r{n} -> merged.mp3 with the chosen settings.
QString finalEncode(int n, const EncodeSettings& settings);

} // namespace fusilo
