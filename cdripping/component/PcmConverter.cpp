/*
 * Converts 16-bit PCM for writing: open chooses either a pass-through copy or a resampler from the
 * codec module, convert feeds blocks to it, and flush drains what the resampler still holds.
 */
#include "PcmConverter.h"

namespace sonvera::cd {

PcmConverter::~PcmConverter() {
    close();
}

void PcmConverter::close() {
    m_resampler.reset();
}

bool PcmConverter::open(int inRate, int inChannels, int outRate, int outChannels, int outBits) {
    close();
    m_inChannels = inChannels;
    // Pass-through needs an equal rate and channel count and 16-bit output; 44100/2 to 44100/2/16
    // is copied unchanged.
    m_passThrough = inRate == outRate && inChannels == outChannels && outBits == 16;
    if (m_passThrough) {
        return true;
    }
    if (outBits != 8 && outBits != 16 && outBits != 24) {
        return false;
    }
    CodecModule* module = codecModule();
    if (module) {
        m_resampler = module->openResampler(inRate, inChannels, outRate, outChannels, outBits);
    }
    // Without a codec module, or if it gives no resampler, open fails and convert returns nothing.
    return m_resampler != nullptr;
}

QByteArray PcmConverter::convert(const char* data, int bytes) {
    if (m_passThrough) {
        return QByteArray(data, bytes);
    }
    if (!m_resampler) {
        return {};
    }
    // The resampler counts frames, so 4096 stereo bytes give 1024 frames.
    return m_resampler->convert(data, bytes / (2 * m_inChannels));
}

QByteArray PcmConverter::flush() {
    if (m_passThrough || !m_resampler) {
        return {};
    }
    QByteArray all;
    for (;;) {
        // Empty input asks for held output, repeated until the resampler returns nothing.
        const QByteArray part = m_resampler->convert(nullptr, 0);
        if (part.isEmpty()) {
            break;
        }
        all += part;
    }
    return all;
}

} // namespace sonvera::cd
