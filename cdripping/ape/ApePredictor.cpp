/*
 * Implements the two predictor layers that the frame encoder chains together. NNFilter is a
 * sign-sign adaptive FIR filter over a clamped history of its inputs. StagePredictor combines a
 * fixed first-order difference with an adaptive four-tap predictor, plus a five-tap predictor from
 * the other channel. Each step computes its prediction from the state left by the previous step,
 * emits the residual, and only then updates coefficients and history, which is the order the
 * reader decodes in.
 */
#include "ApePredictor.h"

#include <algorithm>

namespace sonvera::ape {

namespace {

// The reader's history window before it slides back to the start of its buffer.
constexpr int kWindow = 512;

inline int sgn(int64_t v) {
    return (v > 0) - (v < 0);
}

inline int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

inline int32_t wrap32(int64_t v) {
    // Keeps the low 32 bits as a two's-complement value, reproducing the reader's overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

} // namespace

std::vector<FilterSpec> filtersForLevel(int level) {
    switch (level) {
    case 2000:
        return {{16, 11}};
    case 3000:
        return {{64, 11}};
    case 4000:
        return {{32, 10}, {256, 13}};
    case 5000:
        return {{16, 11}, {256, 13}, {1280, 15}};
    default:
        // Levels without an entry get no NN filters at all.
        return {};
    }
}

NNFilter::NNFilter(int order, int shift)
    : m_order(order), m_shift(shift), m_pos(order), m_coeffs(order, 0),
      m_history(kWindow + order, 0), m_adapt(kWindow + order, 0) {}

int32_t NNFilter::encode(int32_t input) {
    // The last m_order history entries, oldest first, end just before m_pos.
    const int16_t* hist = m_history.data() + m_pos - m_order;
    const int16_t* adapt = m_adapt.data() + m_pos - m_order;
    int16_t* coeffs = m_coeffs.data();

    // Dot product in wrapping 32-bit arithmetic, with the coefficients before this step's update.
    uint32_t dot = 0;
    for (int j = 0; j < m_order; ++j)
        dot += static_cast<uint32_t>(int32_t(coeffs[j]) * int32_t(hist[j]));
    const int64_t rounded = int64_t(static_cast<int32_t>(dot)) + (int64_t(1) << (m_shift - 1));
    const int32_t prediction = static_cast<int32_t>(rounded >> m_shift);
    const int32_t output = wrap32(int64_t(input) - prediction);

    // Sign-sign adaptation: move each coefficient against the sign of what was sent.
    const int step = -sgn(output);
    if (step > 0) {
        for (int j = 0; j < m_order; ++j)
            coeffs[j] = static_cast<int16_t>(coeffs[j] + adapt[j]);
    } else if (step < 0) {
        for (int j = 0; j < m_order; ++j)
            coeffs[j] = static_cast<int16_t>(coeffs[j] - adapt[j]);
    }

    m_history[m_pos] = clamp16(input);
    const uint32_t magnitude =
        input < 0 ? 0u - static_cast<uint32_t>(input) : static_cast<uint32_t>(input);
    if (input == 0) {
        m_adapt[m_pos] = 0;
    } else {
        const int boost = (int64_t(magnitude) > int64_t(m_avg) * 3) +
                          (magnitude > static_cast<uint32_t>(m_avg + m_avg / 3));
        // The new step is 8, 16 or 32 against the input's sign; it is larger when the magnitude
        // exceeds the running average by a third, and larger still at three times it.
        m_adapt[m_pos] = static_cast<int16_t>(-sgn(input) * (8 << boost));
    }
    // The running average moves 1/16 of the way toward each new magnitude.
    m_avg += static_cast<int32_t>(magnitude - static_cast<uint32_t>(m_avg)) / 16;
    // Older steps decay by half at one, two and eight samples back. The indices stay in range
    // because m_pos never drops below m_order, which is at least 16 for every level in
    // filtersForLevel.
    m_adapt[m_pos - 1] >>= 1;
    m_adapt[m_pos - 2] >>= 1;
    m_adapt[m_pos - 8] >>= 1;

    if (++m_pos == static_cast<int>(m_history.size())) {
        // The buffers are kWindow + m_order long; when they are full, the newest m_order entries
        // slide to the front and writing resumes after them.
        std::copy(m_history.end() - m_order, m_history.end(), m_history.begin());
        std::copy(m_adapt.end() - m_order, m_adapt.end(), m_adapt.begin());
        m_pos = m_order;
    }
    return output;
}

void StagePredictor::pushA() {
    m_a[3] = m_a[2];
    m_a[2] = m_a[1];
    // m_a[0] holds the previous first-order value and m_a[1] its change from the one before.
    m_a[1] = m_lastL - m_a[0];
    m_a[0] = m_lastL;
}

void StagePredictor::adapt(int32_t residual, bool withB) {
    const int s = sgn(residual);
    // A zero residual leaves every coefficient unchanged.
    if (!s)
        return;
    for (int i = 0; i < 4; ++i)
        m_ma[i] += sgn(m_a[i]) * s;
    if (withB)
        for (int i = 0; i < 5; ++i)
            m_mb[i] += sgn(m_b[i]) * s;
}

int32_t StagePredictor::encodeMono(int32_t sample) {
    pushA();
    int64_t pa = 0;
    for (int i = 0; i < 4; ++i)
        pa += m_a[i] * m_ma[i];
    // The prediction uses m_a as just shifted, so it is built only from values before this sample.
    const int32_t prediction = wrap32(pa) >> 10;

    // First-order stage: subtracts 31/32 of the previous sample, rounded down by the shift.
    const int64_t l = sample - ((m_lastOut * 31) >> 5);
    m_lastOut = sample;
    const int32_t residual = wrap32(l - prediction);
    m_lastL = l;
    adapt(residual, false);
    return residual;
}

int32_t StagePredictor::encodeStereo(int32_t sample, int32_t other) {
    pushA();
    const int64_t e = other - ((m_lastB * 31) >> 5);
    m_lastB = other;
    m_b[4] = m_b[3];
    m_b[3] = m_b[2];
    m_b[2] = m_b[1];
    m_b[1] = e - m_b[0];
    m_b[0] = e;

    int64_t pa = 0;
    int64_t pb = 0;
    for (int i = 0; i < 4; ++i)
        pa += m_a[i] * m_ma[i];
    for (int i = 0; i < 5; ++i)
        pb += m_b[i] * m_mb[i];
    int64_t prediction;
    if (m_wide)
        prediction = (pa + (pb >> 1)) >> 10;
    else
        prediction = wrap32(int64_t(wrap32(pa)) + (wrap32(pb) >> 1)) >> 10;

    const int64_t l = sample - ((m_lastOut * 31) >> 5);
    m_lastOut = sample;
    const int32_t residual = wrap32(l - prediction);
    m_lastL = l;
    adapt(residual, true);
    return residual;
}

} // namespace sonvera::ape
