#pragma once
// The checksums that prove a track's audio: the CRC32 of its PCM bytes (16-bit stereo
// little-endian, as on the disc, so it equals the CRC32 of the decoded file), the AccurateRip
// v1 and v2 checksums and the peak level. The PCM is fed in blocks of any size, even part of
// a sample, and finish() gives the result.
//
// AccurateRip counts samples (one left and right pair, read as one 32-bit little-endian word)
// from 1 and adds each one times its position: v1 keeps the low 32 bits of every product, v2
// adds both halves of the 64-bit product. On the disc's first track the first five sectors
// less one sample (2939 samples) are left out, on its last track the last five sectors (2940
// samples): drives cannot all read there.
#include <QtGlobal>

#include <array>

namespace sonvera::cd {

struct TrackSums {
    quint32 crc32 = 0;
    quint32 accurateRipV1 = 0;
    quint32 accurateRipV2 = 0;
    int peak = 0;       // the largest sample magnitude, 0..32768
    qint64 samples = 0; // stereo samples (4 bytes each)

    // The peak as a percentage of full scale, e.g. 98.7.
    double peakPercent() const { return peak * 100.0 / 32768.0; }
};

class TrackChecksums {
public:
    // `firstTrack` and `lastTrack`: whether the track is the first or the last audio track of
    // the disc (both on a disc of one track).
    TrackChecksums(bool firstTrack, bool lastTrack);

    void add(const char* pcm, qint64 bytes);
    // The sums of all that was added; a partial last sample is left out of the AccurateRip
    // sums and the peak, but counts in the CRC32.
    TrackSums finish() const;

private:
    static constexpr int kEndSkip = 5 * 588;

    void addSample(quint32 sample);

    bool m_first;
    bool m_last;
    quint32 m_crc = 0xFFFFFFFFu;
    quint32 m_v1 = 0;
    quint32 m_v2 = 0;
    int m_peak = 0;
    qint64 m_position = 0; // samples added
    std::array<quint8, 4> m_partial{};
    int m_partialBytes = 0;
    // The last samples' shares of both sums, taken out again on the last track.
    std::array<quint32, kEndSkip> m_tailV1{};
    std::array<quint32, kEndSkip> m_tailV2{};
};

} // namespace sonvera::cd
