#pragma once
// A PCM format a WAV file can hold, the list the format dialog offers, and the question the
// WAV encoder puts to whoever lets the user choose (a dialog of the window, a test's answer).
#include <QList>
#include <QString>
#include <functional>
#include <optional>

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

struct WavFormatRequest {
    QString title;
    WavFormat current;
    QList<WavFormat> offered;
};

// Lets the user pick one of the offered formats: the chosen one, or nothing when cancelled.
using WavFormatChooser = std::function<std::optional<WavFormat>(const WavFormatRequest&)>;

} // namespace sonvera::cd
