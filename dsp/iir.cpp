/*
 * Filters blocks of samples in place, with the delay line carried from one block to the next in
 * the caller's buffer. `fltIirInitF32` lays out that buffer and normalises the taps, and must come
 * before `fltIirInPlaceF32`, which runs `Filter` on the state, for order 2 by way of local copies.
 * `Filter` takes samples in pairs where it can and rounds the delay line once per pair, so cutting
 * a signal at other places can change the last bits of the output.
 */
#include "dsp/iir.h"

#include "dsp/simd.h"
#include "dsp/vector_basics.h"

#include <algorithm>
#include <array>
#include <new>

namespace vek {
namespace {

static_assert(sizeof(DspIirState) <= detail::kIirHeaderBytes);

/// Works in double precision, and rounds the delay line to floats at the end of each step.
template <class Coefficient>
class Filter {
public:
    Filter(const Coefficient* coefficients, float* delay, int32_t order)
        : _coefficients(coefficients), _delay(delay), _order(order) {}

    void run(float* samples, int32_t len) {
        // A pair writes delay value N - 2, so it needs an order of at least 2. Seven samples make
        // three pairs and one single step.
        const int32_t paired = _order > 1 ? len & ~1 : 0;
        for (int32_t i = 0; i < paired; i += 2)
            stepPair(samples + i);
        for (int32_t i = paired; i < len; ++i)
            step(samples[i]);
    }

private:
    /// What an input and its output add to delay value k - 1.
    double feed(int32_t k, double x, double y) const { return _coefficients[k] * x - _coefficients[_order + k] * y; }

    void step(float& sample) {
        const double x = sample;
        const double y = _coefficients[0] * x + _delay[0];
        // Each value moves down one place as it is updated. Going upwards reads `_delay[k]` before
        // the next turn overwrites it.
        for (int32_t k = 1; k < _order; ++k)
            _delay[k - 1] = static_cast<float>(feed(k, x, y) + _delay[k]);
        _delay[_order - 1] = static_cast<float>(feed(_order, x, y));
        sample = static_cast<float>(y);
    }

    void stepPair(float* pair) {
        const double x0 = pair[0];
        const double x1 = pair[1];
        const double y0 = _coefficients[0] * x0 + _delay[0];
        // The bracket is what `_delay[0]` would hold after a single step on x0, kept here in
        // double precision.
        const double y1 = _coefficients[0] * x1 + (feed(1, x0, y0) + _delay[1]);
        // Two steps in one: values move down two places, taking the share of the first sample at k
        // + 1 and of the second at k. The last two places have no older value to add, so they
        // follow separately. For order 2 this loop does not run.
        for (int32_t k = 1; k < _order - 1; ++k)
            _delay[k - 1] = static_cast<float>(feed(k, x1, y1) + (feed(k + 1, x0, y0) + _delay[k + 1]));
        _delay[_order - 2] = static_cast<float>(feed(_order - 1, x1, y1) + feed(_order, x0, y0));
        _delay[_order - 1] = static_cast<float>(feed(_order, x1, y1));
        pair[0] = static_cast<float>(y0);
        pair[1] = static_cast<float>(y1);
    }

    // b0 to bN, then a1 to aN at places N + 1 to 2N, which is why `feed` reads at `_order + k`.
    const Coefficient* _coefficients;
    float* _delay;
    int32_t _order;
};

/// The order that the codecs use. Local copies let the whole filter stay in registers.
void runSecondOrder(DspIirState& state, float* samples, int32_t len) {
    std::array<double, 5> coefficients;
    std::copy_n(state.coefficients, coefficients.size(), coefficients.begin());
    std::array delay{state.delayLine[0], state.delayLine[1]};
    Filter(coefficients.data(), delay.data(), 2).run(samples, len);
    // Without this the next block would resume from the old delay values.
    std::copy(delay.begin(), delay.end(), state.delayLine);
}

bool isValidOrder(int32_t order) {
    // The lower bound is tested first, because a negative order would turn into a huge unsigned
    // one in `iirStateSize`.
    return order >= 1 && iirStateSize(order) <= INT32_MAX;
}

} // namespace

DspStatus fltIirStateSizeF32(int32_t order, int32_t* size) {
    if (!size)
        return DSP_STATUS_NULL_POINTER;
    if (!isValidOrder(order))
        return DSP_STATUS_BAD_FILTER_ORDER;
    *size = static_cast<int32_t>(iirStateSize(order));
    return DSP_STATUS_OK;
}

DspStatus fltIirInitF32(DspIirState** state, const float* taps, int32_t order, const float* delay, uint8_t* buffer) {
    if (anyNull(taps, state, buffer))
        return DSP_STATUS_NULL_POINTER;
    if (!isValidOrder(order))
        return DSP_STATUS_BAD_FILTER_ORDER;
    // a0 follows the N + 1 feedforward taps, so for order 2 it is `taps[3]`. A zero is refused
    // before `state` or the buffer is written.
    const float* feedback = taps + order + 1;
    if (feedback[0] == 0)
        return DSP_STATUS_DIVIDE_BY_ZERO;

    // The header may start some bytes into `buffer`, so callers must go on with `*state` and not
    // with the buffer's address.
    uint8_t* header = alignUp(buffer);
    auto* coefficients = reinterpret_cast<float*>(header + detail::kIirHeaderBytes);
    // The coefficients are padded to 16 bytes: the 5 floats of order 2 take 32 bytes, and the
    // delay line starts 8 floats on.
    float* delayLine = coefficients + detail::iirArrayBytes(2 * order + 1) / sizeof(float);
    *state = new (header) DspIirState{DSP_RECORD_KIND_IIR_DIRECT, coefficients, delayLine, order};

    const auto normalise = [reciprocal = 1.0 / feedback[0]](float tap) { return static_cast<float>(tap * reciprocal); };
    std::transform(taps, feedback, coefficients, normalise);
    // Skips a0, which is 1 after the division and is not stored.
    std::transform(feedback + 1, feedback + 1 + order, coefficients + order + 1, normalise);
    std::fill_n(delayLine, order + 1, 0.0F);
    if (delay)
        std::copy_n(delay, order, delayLine);
    return DSP_STATUS_OK;
}

DspStatus fltIirInPlaceF32(float* srcDst, int32_t len, DspIirState* state) {
    if (const DspStatus status = checkVectors(len, state, srcDst))
        return status;
    if (state->kind != DSP_RECORD_KIND_IIR_DIRECT)
        return DSP_STATUS_WRONG_KIND;
    if (state->order == 2)
        withWidestVectors([=] { runSecondOrder(*state, srcDst, len); });
    else
        Filter(state->coefficients, state->delayLine, state->order).run(srcDst, len);
    return DSP_STATUS_OK;
}

} // namespace vek
