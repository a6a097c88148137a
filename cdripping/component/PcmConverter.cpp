#include "PcmConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace sonvera::cd {

PcmConverter::~PcmConverter() {
    close();
}

void PcmConverter::close() {
    if (m_swr) {
        swr_free(&m_swr);
    }
}

bool PcmConverter::open(int inRate, int inChannels, int outRate, int outChannels, int outBits) {
    close();
    m_inRate = inRate;
    m_inChannels = inChannels;
    m_outRate = outRate;
    m_outChannels = outChannels;
    m_outBits = outBits;
    m_passThrough = inRate == outRate && inChannels == outChannels && outBits == 16;
    if (m_passThrough) {
        return true;
    }
    if (outBits != 8 && outBits != 16 && outBits != 24) {
        return false;
    }
    const AVSampleFormat outFmt =
        outBits == 8 ? AV_SAMPLE_FMT_U8 : (outBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32);
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    const int rc = swr_alloc_set_opts2(&m_swr, &outLayout, outFmt, outRate, &inLayout,
                                       AV_SAMPLE_FMT_S16, inRate, 0, nullptr);
    if (rc < 0 || swr_init(m_swr) < 0) {
        close();
        return false;
    }
    return true;
}

QByteArray PcmConverter::run(const char* data, int frames) {
    const int capacity = swr_get_out_samples(m_swr, frames) + 32;
    const int sampleBytes = m_outBits == 8 ? 1 : (m_outBits == 16 ? 2 : 4);
    QByteArray out(capacity * m_outChannels * sampleBytes, Qt::Uninitialized);
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.data())};
    const uint8_t* inPlanes[1] = {reinterpret_cast<const uint8_t*>(data)};
    const int got = swr_convert(m_swr, outPlanes, capacity, data ? inPlanes : nullptr, frames);
    if (got <= 0) {
        return {};
    }
    out.truncate(got * m_outChannels * sampleBytes);
    if (m_outBits != 24) {
        return out;
    }
    // Keep the top three bytes of each 32-bit sample, little-endian.
    QByteArray packed(got * m_outChannels * 3, Qt::Uninitialized);
    for (int i = 0, n = got * m_outChannels; i < n; ++i) {
        packed[i * 3] = out[i * 4 + 1];
        packed[i * 3 + 1] = out[i * 4 + 2];
        packed[i * 3 + 2] = out[i * 4 + 3];
    }
    return packed;
}

QByteArray PcmConverter::convert(const char* data, int bytes) {
    if (m_passThrough) {
        return QByteArray(data, bytes);
    }
    if (!m_swr) {
        return {};
    }
    return run(data, bytes / (2 * m_inChannels));
}

QByteArray PcmConverter::flush() {
    if (m_passThrough || !m_swr) {
        return {};
    }
    QByteArray all;
    for (;;) {
        const QByteArray part = run(nullptr, 0);
        if (part.isEmpty()) {
            break;
        }
        all += part;
    }
    return all;
}

} // namespace sonvera::cd
