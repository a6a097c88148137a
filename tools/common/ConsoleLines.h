#pragma once
// The announcements the tools print for the programs' progress readers: the input's length
// once ("Duration: 00:03:25.47, ..."), then progress lines whose "time=" holds the position
// in plain seconds ("size=     512kB time=12.34 bitrate= 340.0kbits/s"). Every line is
// flushed at once, since the programs read the output while the tool runs. A line that cannot
// be written (the caller is gone) ends the run (Teardown.h). File names in the lines are
// written as their exact bytes.
#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera::tools {

// "Duration: hh:mm:ss.cc, start: s.ssssss, bitrate: N kb/s"; "Duration: N/A, ..." when the
// length is unknown. Centiseconds are rounded the way the encoder library prints them.
QString durationLine(std::optional<double> seconds, double start = 0,
                     std::optional<long long> bitRate = std::nullopt);

// "size=    16kB time=1.02 bitrate= 133.6kbits/s"; bitrate "N/A" when not known.
QString progressLine(long long bytes, double seconds, std::optional<double> kbitsPerSecond);

void printLine(const QString& line);      // to standard output, flushed
void printErrorLine(const QString& line); // to standard error, flushed

} // namespace sonvera::tools
