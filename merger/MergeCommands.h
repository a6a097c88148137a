#pragma once
// The sox command lines of a merge run and the names of its scratch parts. Parts stay
// lossless: every input is converted once to a WAV part at the sample rate and channel count
// chosen for the result, parts are joined as WAV, and only the last command encodes MP3,
// once, with the user's settings (so no part is resampled twice).
#include <QString>

namespace fusilo {

// n in decimal with at least four digits: 1 -> "0001", 12345 -> "12345".
QString stepName(int n);

// The scratch folder of the merge and the names of its files.
QString scratchFolder();    // <scratch root>/tmpMerge
QString resultPart(int n);  // tmpMerge/r{N}.wav: inputs 1..n joined
QString inputPart(int n);   // tmpMerge/{N}.wav: input n alone
QString mergedFile();       // tmpMerge/merged.mp3: the finished result
QString sharedScratchMp3(); // tmp/tmp.mp3, removed after every tool run

// The output settings of the final encode, as the combo boxes show them.
struct EncodeSettings {
    QString rate = QStringLiteral("44100");  // Hz
    QString bitRate = QStringLiteral("128"); // kbit/s
    int channels = 2;                        // 1 Mono, 2 Stereo
};

// input -> r{n} part at the chosen rate and channels (the first file of the run).
QString firstConversion(const QString& input, int n, const EncodeSettings& settings);
// input -> {n+1} part at the chosen rate and channels (every later file).
QString laterConversion(const QString& input, int n, const EncodeSettings& settings);
// r{n} + {n+1} -> r{n+1}, more files follow.
QString intermediateJoin(int n);
// r{n} + {n+1} -> merged.mp3 with the chosen settings (the last file).
QString finalJoin(int n, const EncodeSettings& settings);
// r{n} alone -> merged.mp3 with the chosen settings (a list of one file).
QString finalEncode(int n, const EncodeSettings& settings);

} // namespace fusilo
