#pragma once
// Encodes one .ape frame (a run of 16-bit sample blocks) into the bytes stored in the file:
// the check word, the frame flags when needed, and the range-coded residuals, padded to a
// whole 32-bit word and laid out as the file stores words.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sonvera::ape {

class FrameEncoder {
public:
    FrameEncoder(int level, int channels) : m_level(level), m_channels(channels) {}

    // `pcm` holds `blocks` interleaved little-endian 16-bit blocks of `channels` samples.
    std::vector<uint8_t> encode(const uint8_t* pcm, int blocks) const;

private:
    void encodeChannels(std::vector<int32_t>& first, std::vector<int32_t>* second) const;

    int m_level;
    int m_channels;
};

// The reflected CRC-32 (polynomial 0xEDB88320) of `size` bytes.
uint32_t crc32(const uint8_t* data, size_t size);

} // namespace sonvera::ape
