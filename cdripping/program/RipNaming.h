#pragma once
// The small rules of the rip job: where each track's file goes, which drive path it is
// read from, how a track's length and the read position are shown.
#include <QString>
#include <functional>

namespace sonvera::discora {

// folder & "Track " & row & "." & extension; when taken (anything stands under the name, a
// dangling link included), the first free
// "Track <row>_<n>.<extension>" for n from 1 to 1000 (`beforeTry` runs before each try);
// when all are taken, the plain name.
QString outputFileName(const QString& folder, int row, const QString& extension,
                       const std::function<void()>& beforeTry = {});
// The same rule for a name of another stem ("07 - Title"): "<stem>_<n>.<extension>" when taken.
QString outputFileName(const QString& folder, const QString& stem, const QString& extension,
                       const std::function<void()>& beforeTry = {});

// "D:\Track07.cda" for letter "D" and row 7.
QString trackSourcePath(const QString& driveLetter, int row);

// A length in frames of 1/75 s as MM:SS:FF.
QString formatFrames(int frames);

// The current track's percentage: position / length × 100 rounded to the nearest (halves to
// the even number), at most 100; 0 for an unknown length.
int currentPercent(qint64 position, qint64 length);

} // namespace sonvera::discora
