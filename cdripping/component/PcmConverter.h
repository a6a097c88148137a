#pragma once
// Converts interleaved 16-bit PCM to another rate, channel count and sample width
// (8-bit unsigned, 16 or 24-bit signed), all interleaved little-endian, as a WAV file
// holds them. Passes the data through untouched when nothing changes; a real conversion
// is done by the codec module's resampler.
#include "CodecModule.h"

#include <QByteArray>
#include <memory>

namespace sonvera::cd {

class PcmConverter {
public:
    PcmConverter() = default;
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    bool open(int inRate, int inChannels, int outRate, int outChannels, int outBits);
    // Converts a block of 16-bit input; the result may be shorter or longer than its share.
    QByteArray convert(const char* data, int bytes);
    // What the resampler still holds at the end.
    QByteArray flush();
    void close();

private:
    std::unique_ptr<PcmResampler> m_resampler;
    bool m_passThrough = true;
    int m_inChannels = 2;
};

} // namespace sonvera::cd
