/*
 * Computes a track's CRC32, AccurateRip v1 and v2 sums and peak as the audio comes in. add() runs
 * the CRC over every byte, then regroups the bytes into 4-byte little-endian samples, carrying an
 * incomplete one across calls in m_partial. Each whole sample goes to addSample, which updates the
 * sums, the tail ring and the peak. finish() only reads this state.
 */
#include "TrackChecksums.h"

#include <algorithm>
#include <cstdlib>

namespace sonvera::cd {
namespace {

// Byte-wise table of the reflected CRC-32 with polynomial 0xEDB88320, the CRC gzip uses, built at
// compile time.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

// The first track leaves out its first five sectors less one sample.
constexpr qint64 kFirstCounted = 5 * 588;

// Reads a 16-bit channel value as signed; taking abs in int lets -32768 give 32768.
int magnitude(quint16 half) {
    return std::abs(static_cast<int>(static_cast<qint16>(half)));
}

} // namespace

TrackChecksums::TrackChecksums(bool firstTrack, bool lastTrack)
    : m_first(firstTrack), m_last(lastTrack) {}

void TrackChecksums::addSample(quint32 sample) {
    const qint64 position = ++m_position;
    quint32 v1 = 0;
    quint32 v2 = 0;
    // Positions start at 1, so the first counted sample is 2940; skipped samples still enter the
    // ring as 0.
    if (!m_first || position >= kFirstCounted) {
        const quint64 product = quint64(sample) * quint64(quint32(position));
        v1 = quint32(product);
        v2 = quint32(product) + quint32(product >> 32);
    }
    m_v1 += v1;
    m_v2 += v2;
    // Slot is the position modulo 2940, so the last 2940 positions always fill distinct slots;
    // positions 1 and 2941 share slot 1.
    const auto slot = static_cast<size_t>(position % kEndSkip);
    m_tailV1[slot] = v1;
    m_tailV2[slot] = v2;
    m_peak = std::max({m_peak, magnitude(quint16(sample)), magnitude(quint16(sample >> 16))});
}

void TrackChecksums::add(const char* pcm, qint64 bytes) {
    const auto* p = reinterpret_cast<const quint8*>(pcm);
    quint32 crc = m_crc;
    for (qint64 i = 0; i < bytes; ++i) {
        crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    m_crc = crc;
    qint64 i = 0;
    // Finishes a sample carried over from the last call before the aligned loop; with 3 bytes
    // carried, one new byte completes it.
    while (m_partialBytes > 0 && i < bytes) {
        m_partial[size_t(m_partialBytes++)] = p[i++];
        if (m_partialBytes == 4) {
            addSample(quint32(m_partial[0]) | quint32(m_partial[1]) << 8 |
                      quint32(m_partial[2]) << 16 | quint32(m_partial[3]) << 24);
            m_partialBytes = 0;
        }
    }
    for (; i + 4 <= bytes; i += 4) {
        addSample(quint32(p[i]) | quint32(p[i + 1]) << 8 | quint32(p[i + 2]) << 16 |
                  quint32(p[i + 3]) << 24);
    }
    for (; i < bytes; ++i) {
        m_partial[size_t(m_partialBytes++)] = p[i];
    }
}

TrackSums TrackChecksums::finish() const {
    TrackSums sums;
    sums.crc32 = ~m_crc;
    sums.accurateRipV1 = m_v1;
    sums.accurateRipV2 = m_v2;
    if (m_last) {
        // Every slot of the ring holds one of the last kEndSkip samples (or 0 when the track
        // is shorter), so taking them all out leaves the last five sectors uncounted.
        for (size_t k = 0; k < m_tailV1.size(); ++k) {
            sums.accurateRipV1 -= m_tailV1[k];
            sums.accurateRipV2 -= m_tailV2[k];
        }
    }
    sums.peak = m_peak;
    sums.samples = m_position;
    return sums;
}

} // namespace sonvera::cd
