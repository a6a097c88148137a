#pragma once
// What the conversion run reads out of its tools' console text to judge a result, since a
// tool's exit status is no proof: the length a tool announced for its input ("Duration:"),
// how far it got ("time=", plain seconds), and SoX's "FAIL" lines (SoX can fail to write and
// still exit 0). Also the words the run uses for a damaged input.
#include <QString>
#include <optional>

namespace sonvera::morphix {

// How much shorter than announced a result may be and still count as whole: a few audio
// frames and the encoders' start-up padding.
constexpr double wholeLengthSlack = 0.25;

// The length announced on the first "Duration: hh:mm:ss.cc" line; nothing when there is none
// or it is not a time ("N/A").
std::optional<double> announcedSeconds(const QString& toolOutput);

// The last "time=" value (plain seconds); nothing when the tool printed none.
std::optional<double> reachedSeconds(const QString& toolOutput);

// SoX's failure lines ("sox FAIL ..."), in order.
QStringList soxFailLines(const QString& toolOutput);

// "1:23" for 83 s, "1:02:03" from an hour on (whole seconds, rounded down).
QString clockText(double seconds);

// "input damaged: stopped at 1:23 of 4:05".
QString damagedNote(double reached, double announced);

} // namespace sonvera::morphix
