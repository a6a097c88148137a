/*
 * A byte-oriented range coder that appends to the caller's vector, plus the adaptive residual
 * coder that drives it. Every encode call normalizes first and then narrows m_low and m_range.
 * Bytes whose value a later carry could still change wait in m_buffer and m_pending until the
 * carry is settled. finish() flushes what remains and has to be the last call.
 */
#include "ApeRangeEncoder.h"

namespace sonvera::ape {

namespace {

constexpr uint32_t kTop = 1u << 31;
constexpr uint32_t kBottom = 1u << 23;
constexpr int kShift = 23;

// Cumulative frequencies of the overflow symbols 0..20 (a 16-bit total); symbols 21..63 sit
// above 65492 with width 1, and 63 announces an overflow sent as two raw 16-bit halves.
constexpr uint32_t kCumulative[22] = {0,     19578, 36160, 48417, 56323, 60899, 63265, 64435,
                                      64971, 65232, 65351, 65416, 65447, 65466, 65476, 65482,
                                      65485, 65488, 65490, 65491, 65492, 65493};
constexpr uint32_t kEscape = 63;
constexpr uint32_t kHighSymbolBase = 65472;

} // namespace

void RangeEncoder::emitWithPending(uint32_t byte, uint8_t pendingByte) {
    m_out.push_back(static_cast<uint8_t>(byte));
    for (; m_pending > 0; --m_pending)
        m_out.push_back(pendingByte);
}

void RangeEncoder::normalize() {
    while (m_range <= kBottom) {
        // Below this bound no later carry can reach the buffered byte, so it and any pending 0xFF
        // bytes are final.
        if (m_low < (0xFFu << kShift)) {
            emitWithPending(m_buffer, 0xFF);
            m_buffer = m_low >> kShift;
        } else if (m_low & kTop) {
            // A carry has propagated: the buffered byte goes up by one and the pending 0xFF bytes
            // wrap to 0x00.
            emitWithPending(m_buffer + 1, 0x00);
            m_buffer = (m_low >> kShift) & 0xFF;
        } else {
            ++m_pending;
        }
        m_low = (m_low << 8) & (kTop - 1);
        m_range <<= 8;
    }
}

void RangeEncoder::encodeShift16(uint32_t cumulative, uint32_t width) {
    normalize();
    const uint32_t step = m_range >> 16;
    m_low += step * cumulative;
    m_range = step * width;
}

void RangeEncoder::encodeUniform(uint32_t value, uint32_t total) {
    normalize();
    const uint32_t step = m_range / total;
    m_low += step * value;
    m_range = step;
}

void RangeEncoder::finish() {
    normalize();
    const uint32_t last = (m_low >> kShift) + 1;
    if (last > 0xFF)
        emitWithPending(m_buffer + 1, 0x00);
    else
        emitWithPending(m_buffer, 0xFF);
    m_out.push_back(static_cast<uint8_t>(last & 0xFF));
    m_out.insert(m_out.end(), 3, 0);
}

void ResidualCoder::encode(RangeEncoder& rc, int32_t value) {
    // The pivot follows the running sum in m_ksum; it is floored at 1 so the division below never
    // divides by zero.
    const uint32_t pivot = (m_ksum >> 5) ? (m_ksum >> 5) : 1;
    // Fold the sign into the low bit: 1, -1, 2, -2 ... become 1, 2, 3, 4 ...
    const uint32_t x = value > 0 ? 2u * static_cast<uint32_t>(value) - 1
                                 : 2u * (0u - static_cast<uint32_t>(value));
    // E.g. with pivot 2, value 3 folds to 5, giving overflow 2 and base 1.
    const uint32_t overflow = x / pivot;
    const uint32_t base = x % pivot;

    if (overflow < kEscape) {
        if (overflow <= 20)
            rc.encodeShift16(kCumulative[overflow],
                             kCumulative[overflow + 1] - kCumulative[overflow]);
        else
            rc.encodeShift16(kHighSymbolBase + overflow, 1);
    } else {
        rc.encodeShift16(kHighSymbolBase + kEscape, 1);
        rc.encodeShift16(overflow >> 16, 1);
        rc.encodeShift16(overflow & 0xFFFF, 1);
    }

    if (pivot < 0x10000) {
        rc.encodeUniform(base, pivot);
    } else {
        int bits = 0;
        // Finds the smallest shift that brings the pivot under 65536, e.g. pivot 0x30000 needs 2
        // bits. The base is then sent as a high part followed by those low bits.
        while ((pivot >> bits) & ~0xFFFFu)
            ++bits;
        rc.encodeUniform(base >> bits, (pivot >> bits) + 1);
        rc.encodeUniform(base & ((1u << bits) - 1), 1u << bits);
    }

    // Adds about half the folded value and removes a rounded 1/32 of the sum; e.g. ksum 64 with x
    // 5 adds 3 and removes 2, giving 65.
    m_ksum += (x + 1) / 2 - ((m_ksum + 16) >> 5);
}

} // namespace sonvera::ape
