#pragma once
// The command lines that the cutter and the converter give coder, in the encoder's classic
// option syntax, read into one request. Only the options those lines use are known; anything
// else is refused rather than guessed at.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera::coder {

struct Request {
    QString input;
    QString output;                      // the last argument
    std::optional<QString> start;        // -ss, seconds
    std::optional<QString> length;       // -t, seconds
    bool replace = false;                // -y
    bool noVideo = false;                // -vn
    std::optional<QString> audioCodec;   // -acodec
    std::optional<long long> bitRate;    // -ab, in bit/s
    std::optional<int> sampleRate;       // -ar
    std::optional<int> channels;         // -ac
    QList<QPair<QString, QString>> tags; // output tag name ("title", "artist", ...) and value
    bool carryTags = false;              // -map_meta_data
};

// Reads the arguments (without the program name). On a fault, returns nothing and says why.
std::optional<Request> parseArguments(const QStringList& arguments, QString* error);

// The time window in words for the reasons ("from 100 s to 103 s"), empty without -ss and -t.
QString windowText(const Request& request);
// What the encoder is asked for, in words ("128 kbit/s, 8000 Hz, 2 channels"), may be empty.
QString settingsText(const Request& request);

// "128k" -> 128000, "7.4k" -> 7400; a number without a unit is kbit/s below 1000 (as the
// encoder's oldest releases read it), bit/s from 1000 on.
std::optional<long long> parseBitRate(const QString& text);

} // namespace sonvera::coder
