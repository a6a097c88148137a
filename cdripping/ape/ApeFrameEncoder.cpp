/*
 * Turns one frame of interleaved 16-bit PCM into the bytes that are stored. encode() splits the
 * samples into channels, noting silent and identical channels, then writes a check word taken from
 * the CRC and an optional flags word. Unless every channel is silent, the channels pass through
 * encodeChannels() (stage predictors, then the NN filters in reverse reader order) before each
 * residual is range-coded. Side and mid share one RangeEncoder but each keeps its own
 * ResidualCoder, and their codes interleave sample by sample. Finally the buffer is padded and
 * each word is byte-swapped.
 */
#include "ApeFrameEncoder.h"

#include "ApePredictor.h"
#include "ApeRangeEncoder.h"

#include <array>
#include <memory>

namespace sonvera::ape {

namespace {

// Frame flags: which channels are silent, and whether both channels are the same.
constexpr uint32_t kLeftSilent = 1;
constexpr uint32_t kRightSilent = 2;
constexpr uint32_t kSameChannels = 4;
// Set in the top bit of the check word when a flags word follows it; the CRC is shifted right by
// one, so that bit is always free.
constexpr uint32_t kFlagsFollow = 0x80000000u;

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

} // namespace

uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void FrameEncoder::encodeChannels(std::vector<int32_t>& first, std::vector<int32_t>* second) const {
    // Stage 2 and the fixed first-order stage; stereo channels interleave block by block.
    const size_t n = first.size();
    if (!second) {
        StagePredictor p;
        for (size_t i = 0; i < n; ++i)
            first[i] = p.encodeMono(first[i]);
    } else {
        // Level 5000 selects the reader's 64-bit sum of the stereo predictions; every other level
        // wraps in 32 bits.
        StagePredictor py(m_level == 5000);
        StagePredictor px(m_level == 5000);
        for (size_t i = 0; i < n; ++i) {
            const int32_t y = first[i];
            const int32_t x = (*second)[i];
            // Y is predicted from X's previous sample, read before px is updated, while X is
            // predicted from the current Y; swapping these two lines would put the encoder out of
            // step with the reader.
            first[i] = py.encodeStereo(y, px.lastSample());
            (*second)[i] = px.encodeStereo(x, y);
        }
    }

    // The NN filters: the reader runs them first to last, so they are undone last to first.
    const std::vector<FilterSpec> filterSpecs = filtersForLevel(m_level);
    for (auto* channel : {&first, second}) {
        if (!channel)
            continue;
        for (auto it = filterSpecs.rbegin(); it != filterSpecs.rend(); ++it) {
            // Each filter starts fresh for every channel on every call, so no filter state carries
            // from one frame to the next.
            auto filter = std::make_unique<NNFilter>(it->order, it->shift);
            for (int32_t& v : *channel)
                v = filter->encode(v);
        }
    }
}

std::vector<uint8_t> FrameEncoder::encode(const uint8_t* pcm, int blocks) const {
    const size_t n = size_t(blocks);
    std::vector<int32_t> ch0(n);
    std::vector<int32_t> ch1(m_channels == 2 ? n : 0);
    bool silent0 = true;
    bool silent1 = true;
    bool same = true;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = pcm + i * 2 * m_channels;
        // The little-endian bytes are reassembled and sign-extended through int16_t, e.g. bytes
        // 0xFF 0xFF give -1.
        ch0[i] = int16_t(uint16_t(p[0] | (p[1] << 8)));
        silent0 = silent0 && ch0[i] == 0;
        if (m_channels == 2) {
            ch1[i] = int16_t(uint16_t(p[2] | (p[3] << 8)));
            silent1 = silent1 && ch1[i] == 0;
            same = same && ch0[i] == ch1[i];
        }
    }

    uint32_t flags = 0;
    if (m_channels == 1) {
        if (silent0)
            flags = kLeftSilent;
    } else if (silent0 && silent1) {
        // Silent stereo also sets the same-channels flag, since two all-zero channels are
        // identical.
        flags = kLeftSilent | kRightSilent | kSameChannels;
    } else if (same) {
        flags = kSameChannels;
    }

    std::vector<uint8_t> stream;
    stream.reserve(n * m_channels + 64);
    const uint32_t crc = crc32(pcm, n * 2 * m_channels) >> 1;
    putBigEndian(stream, flags ? (crc | kFlagsFollow) : crc);
    if (flags)
        putBigEndian(stream, flags);

    RangeEncoder rc(stream);
    // With every channel silent, only the range coder's closing bytes follow the header words.
    const bool nothingCoded =
        (m_channels == 1 && silent0) || (m_channels == 2 && silent0 && silent1);
    if (!nothingCoded) {
        if (m_channels == 1 || same) {
            encodeChannels(ch0, nullptr);
            ResidualCoder coder;
            for (int32_t v : ch0)
                coder.encode(rc, v);
        } else {
            // Side (right - left) and mid (left + side / 2), side coded first in each block.
            for (size_t i = 0; i < n; ++i) {
                const int32_t side = ch1[i] - ch0[i];
                // Division truncates toward zero: left 10 and right 4 give side -6 and mid 10 +
                // (-3) = 7.
                ch1[i] = ch0[i] + side / 2;
                ch0[i] = side;
            }
            encodeChannels(ch0, &ch1);
            ResidualCoder side;
            ResidualCoder mid;
            for (size_t i = 0; i < n; ++i) {
                side.encode(rc, ch0[i]);
                mid.encode(rc, ch1[i]);
            }
        }
    }
    rc.finish();

    // Pad to whole words, then store each word little-endian.
    stream.resize((stream.size() + 3) & ~size_t(3), 0);
    for (size_t i = 0; i < stream.size(); i += 4) {
        std::swap(stream[i], stream[i + 3]);
        std::swap(stream[i + 1], stream[i + 2]);
    }
    return stream;
}

} // namespace sonvera::ape
