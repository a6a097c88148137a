#pragma once
// The entropy stage of an .ape frame: a carry-propagating range coder over a 31-bit window,
// and the adaptive residual code on top of it (an overflow symbol from a fixed frequency
// table, then a uniform remainder below a pivot that follows the running magnitude).
#include <cstdint>
#include <vector>

namespace sonvera::ape {

class RangeEncoder {
public:
    // Bytes are appended to `out` (big-endian stream order). The first byte written is 0.
    explicit RangeEncoder(std::vector<uint8_t>& out) : m_out(out) {}

    // A symbol of a 16-bit total: cumulative frequency `cumulative`, width `width`.
    void encodeShift16(uint32_t cumulative, uint32_t width);
    // A value uniform over [0, total), total <= 65536.
    void encodeUniform(uint32_t value, uint32_t total);
    // Flushes the coder: the final byte and the three zero bytes the reader looks ahead into.
    void finish();

private:
    void normalize();
    void emitWithPending(uint32_t byte, uint8_t pendingByte);

    std::vector<uint8_t>& m_out;
    uint32_t m_low = 0;
    uint32_t m_range = 1u << 31;
    uint32_t m_buffer = 0;
    uint32_t m_pending = 0;
};

// The per-channel residual code: one signed value per call, adapting its pivot as it goes.
class ResidualCoder {
public:
    void encode(RangeEncoder& rc, int32_t value);

private:
    uint32_t m_ksum = 16384;
};

} // namespace sonvera::ape
