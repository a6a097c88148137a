#pragma once
// What a merge needs to know of a sound file before it uses it: whether it can be read, its
// sample rate, channel count and length in sample frames. soxi reads every file; an MP3 is
// then decoded once by ffmpeg, which drops the encoder delay and padding its header records,
// so that its length is the length of the sound the listener hears. Each tool run is bounded
// in time, and the program's events are handled while it runs. A named pipe is not read ahead (that
// would take its data): its facts stay unknown.
#include <QString>
#include <QtGlobal>

namespace fusilo {

struct SoundFacts {
    bool readable = false;
    QString cause; // why not: the tool's own words, when readable is false
    int rate = 0;
    int channels = 0;
    qint64 frames = -1; // -1: not known (a pipe)

    bool lengthKnown() const { return readable && frames >= 0 && rate > 0; }
    // The length in frames at `otherRate`, rounded to the nearest frame.
    qint64 framesAt(int otherRate) const;
    double seconds() const { return rate > 0 ? double(frames) / rate : 0; }
};

// The facts of `path` read by the real tools (soxi, and ffmpeg for MP3 files).
SoundFacts readSoundFacts(const QString& path);

// The real length of an MP3 file as a decoder that honours its header gives it, in frames at
// its own rate; -1 when it cannot be decoded.
SoundFacts measureMp3(const QString& path);

} // namespace fusilo
