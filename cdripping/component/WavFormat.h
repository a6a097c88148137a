#pragma once
// A PCM format a WAV file can hold, and the list the format dialog offers.
#include <QList>
#include <QString>

namespace sonvera::cd {

struct WavFormat {
    int rate = 44100;
    int bits = 16;
    int channels = 2;
    bool operator==(const WavFormat&) const = default;
    // "44.100 kHz, 16 Bit, Stereo"
    QString description() const;
};

// Every format the WAV encoder can convert CD audio to, highest quality first.
QList<WavFormat> offeredWavFormats();

} // namespace sonvera::cd
