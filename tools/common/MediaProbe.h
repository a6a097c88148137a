#pragma once
// What the tools need to know about an input before they convert it, read with the system
// ffprobe: its length, its streams and whether it carries tags.
#include <QString>
#include <QStringList>
#include <optional>

namespace sonvera::tools {

struct MediaInfo {
    bool ok = false;
    QStringList errors; // ffprobe's own reason when the input cannot be read
    QString bound;      // why ffprobe was ended before it answered (too slow, answer too large)
    std::optional<double> duration;
    double start = 0;
    std::optional<long long> bitRate;
    int audioStreams = 0;
    int videoStreams = 0;         // real pictures in motion; cover art does not count
    int channels = 0;             // of the first audio stream
    double frameRate = 0;         // of the first video stream, frames per second
    bool containerTags = false;   // tags on the file as a whole
    bool audioStreamTags = false; // tags on the first audio stream only (as in Ogg files)
};

// A path as the encoder library must see it: absolute and marked as a plain file, so that a
// name such as "-", "pipe:0" or "concat:a|b" is never taken for anything but a file.
QString fileUrl(const QString& path);

// Probes the input that ffprobe reaches at `url` (fileUrl() or a descriptor's path); its reasons
// name the input as `shownName`. ffprobe gets a minute and an answer of at most 16 MB; beyond
// either it is ended and the probe fails with `bound` saying which.
MediaInfo probeMedia(const QString& url, const QString& shownName);

// Removes the "file:" marker from the encoder library's messages, so that they name the
// user's path as given.
QString withoutFileUrls(QString message);

} // namespace sonvera::tools
