#pragma once
// What the readers of cue sheets and tables of contents share: splitting a sheet into words,
// positions in minutes, seconds and frames, finding the files a sheet names, and the sample
// data of a WAVE file. Internal to the disc image reading.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace sonvera::cd::sheet {

constexpr qint64 kSector = 2352;   // bytes of one audio sector
constexpr qint64 kSampleBytes = 4; // one stereo sample of 16 bits

// The text of a sheet (its first MiB), without a leading byte order mark.
QString sheetText(QFile& file);
// Splits a sheet into words: quoted texts are one word (without the quotes), "//" starts a
// comment that runs to the end of the line; each line ends with a word "\n".
QStringList words(const QString& text);
// "MM:SS:FF" in frames, or -1.
qint64 msfFrames(const QString& text);
// The file a sheet names: relative to the sheet's folder; a sheet written elsewhere may name
// it with a folder (or drive) that is not here, and then the file of that name beside the
// sheet is taken.
QString locate(const QDir& folder, const QString& name);
// A WAVE file's sample data: where it starts and how many bytes it holds, or false when the
// file is no 16-bit stereo 44.1 kHz PCM WAVE file.
bool waveData(const QString& path, qint64* offset, qint64* bytes);

} // namespace sonvera::cd::sheet
