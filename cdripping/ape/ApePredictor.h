#pragma once
// The prediction stages of an .ape frame, run forwards: each turns the sample the reader will
// reconstruct into the residual it must be given. The reader runs the exact mirror image, so
// every sum, shift and wraparound here matches the reader's integer behaviour.
#include <cstdint>
#include <vector>

namespace sonvera::ape {

// One adaptive FIR stage ("NN filter") of a given order and fixed-point shift, one channel.
class NNFilter {
public:
    NNFilter(int order, int shift);
    // Takes the value the reader's filter outputs; returns the value the reader's filter gets.
    int32_t encode(int32_t input);

private:
    int m_order;
    int m_shift;
    int m_pos; // next write index in m_history / m_adapt
    int32_t m_avg = 0;
    std::vector<int16_t> m_coeffs;
    std::vector<int16_t> m_history; // clamped past inputs, a sliding window
    std::vector<int16_t> m_adapt;   // per-step adaptation steps, same window
};

// The fixed first-order stage plus the adaptive stage-2 predictor for one channel. A stereo
// channel also predicts from the other channel's latest sample ("B" side).
class StagePredictor {
public:
    // wide: the reader sums the stereo predictions in 64 bits (otherwise wrapping 32 bits).
    explicit StagePredictor(bool wide = false) : m_wide(wide) {}

    // Mono step: sample in, residual out.
    int32_t encodeMono(int32_t sample);
    // Stereo step: `other` is the other channel's latest sample as the reader sees it.
    int32_t encodeStereo(int32_t sample, int32_t other);
    int32_t lastSample() const { return static_cast<int32_t>(m_lastOut); }

private:
    void pushA();
    void adapt(int32_t residual, bool withB);

    bool m_wide;
    int64_t m_lastOut = 0; // previous input sample (first-order stage)
    int64_t m_lastL = 0;   // previous first-order residual
    int64_t m_lastB = 0;   // previous "other" sample
    int64_t m_a[4] = {0, 0, 0, 0};
    int64_t m_b[5] = {0, 0, 0, 0, 0};
    int64_t m_ma[4] = {360, 317, -109, 98};
    int64_t m_mb[5] = {0, 0, 0, 0, 0};
};

// The NN filter chain of a compression level, as (order, shift) pairs in the reader's order.
struct FilterSpec {
    int order;
    int shift;
};
std::vector<FilterSpec> filtersForLevel(int level);

} // namespace sonvera::ape
