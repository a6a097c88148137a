/*
 * Converts interleaved signed 16-bit PCM to another rate, channel count and sample size through
 * libswresample, behind the PcmResampler interface. openLibavResampler() builds and initializes an
 * SwrContext for 8-, 16- or 32-bit output, and the resampler object owns that context and frees it
 * on destruction. convert() runs the context and, for 24-bit output, packs the 32-bit samples down
 * to three bytes each.
 */
#include "LibavResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace sonvera::cd {
namespace {

class LibavResampler : public PcmResampler {
public:
    LibavResampler(SwrContext* swr, int outChannels, int outBits)
        : m_swr(swr), m_outChannels(outChannels), m_outBits(outBits) {}
    ~LibavResampler() override { swr_free(&m_swr); }

    QByteArray convert(const char* data, int frames) override {
        // swr_get_out_samples bounds the output for `frames` more input plus what the context has
        // buffered; 32 extra frames add headroom.
        const int capacity = swr_get_out_samples(m_swr, frames) + 32;
        // 24-bit output comes from the library as 32-bit samples.
        const int sampleBytes = m_outBits == 8 ? 1 : (m_outBits == 16 ? 2 : 4);
        QByteArray out(capacity * m_outChannels * sampleBytes, Qt::Uninitialized);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(out.data())};
        const uint8_t* inPlanes[1] = {reinterpret_cast<const uint8_t*>(data)};
        // A null data pointer passes no input, which drains the samples the context still holds.
        const int got = swr_convert(m_swr, outPlanes, capacity, data ? inPlanes : nullptr, frames);
        // Errors and empty results both return an empty array.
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
            // Byte 0 is the low byte and is dropped: 0x12345600 is stored as 00 56 34 12 and packs
            // to 56 34 12.
            packed[i * 3] = out[i * 4 + 1];
            packed[i * 3 + 1] = out[i * 4 + 2];
            packed[i * 3 + 2] = out[i * 4 + 3];
        }
        return packed;
    }

private:
    SwrContext* m_swr;
    int m_outChannels;
    int m_outBits;
};

} // namespace

std::unique_ptr<PcmResampler> openLibavResampler(int inRate, int inChannels, int outRate,
                                                 int outChannels, int outBits) {
    // Any size other than 8, 16 or 24 bits gets no resampler.
    if (outBits != 8 && outBits != 16 && outBits != 24) {
        return nullptr;
    }
    const AVSampleFormat outFmt =
        outBits == 8 ? AV_SAMPLE_FMT_U8 : (outBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32);
    AVChannelLayout inLayout, outLayout;
    // Default layouts for the channel counts, e.g. stereo for 2.
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    SwrContext* swr = nullptr;
    const int rc = swr_alloc_set_opts2(&swr, &outLayout, outFmt, outRate, &inLayout,
                                       AV_SAMPLE_FMT_S16, inRate, 0, nullptr);
    // An initialization failure frees the context here, since no object owns it yet.
    if (rc < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        return nullptr;
    }
    return std::make_unique<LibavResampler>(swr, outChannels, outBits);
}

} // namespace sonvera::cd
