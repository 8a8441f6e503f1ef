#include "codecs/mpa/common/synthesis_bank.h"

#include "codecs/mpa/common/cosine_transforms.h"
#include "codecs/mpa/common/dimensions.h"
#include "codecs/mpa/common/polyphase_window.h"
#include "dsp/transpose.h"

#include <algorithm>

// The 64 values V of a slot are the 32 values c of its cosine transform, mirrored and negated. Outputs j and 32 - j
// both take c[16 + j] from the slots an even number back and c[16 - j] from the others. So a slot is kept as the row
//
//     c[16] c[17] ... c[31]   c[0] c[15] ... c[1]
//
// of which each half feeds outputs 0, 1 ... 15 and outputs 16, 31 ... 17 lane by lane. The one exception is that
// output 0 wants c[16] from the odd slots too, where the row has the c[0] that output 16 wants.

namespace vek {
namespace mpa {
namespace {

constexpr int kTaps = 16;
constexpr int kPastSlots = kTaps - 1;
constexpr int kHalf = kSubbands / 2;

constexpr int coefficientAt(int column) {
    return column < kHalf ? kHalf + column : (kSubbands - column) % kHalf;
}

constexpr float windowAt(int tap, int output) {
    return static_cast<float>(kPolyphaseWindow[tap * kSubbands + output]) * kSynthesisWindowScale;
}

/// For each tap, the weights of outputs 0, 1 ... 15 and 16, 31 ... 17, with the signs of V.
alignas(F32x8) constexpr auto kWeights = constant::tabulate<float, kTaps * kSubbands>([](int i) {
    const int tap = i / kSubbands;
    const int column = i % kSubbands;
    const int output = column < kHalf ? column : kHalf + coefficientAt(column);
    if (tap % 2 == 1)
        return output == 0 ? 0 : -windowAt(tap, output);
    return output < kHalf ? windowAt(tap, output) : output == kHalf ? 0 : -windowAt(tap, output);
});

constexpr auto kFirstOutputWeights = constant::tabulate<float, kTaps>([](int tap) { return -windowAt(tap, 0); });

/// Transforms eight slots, one in each lane.
void matrixEightSlots(const float* subbands, float* rows) {
    std::array<F32x8, kSubbands> samples;
    for (int first = 0; first < kSubbands; first += kLanes)
        loadTransposed(subbands + first, kSubbands, &samples[first]);
    const auto coefficients = dctII(samples);
#pragma GCC unroll 4
    for (int first = 0; first < kSubbands; first += kLanes) {
        std::array<F32x8, kLanes> columns;
        for (int i = 0; i < kLanes; ++i)
            columns[i] = coefficients[coefficientAt(first + i)];
        storeTransposed(rows + first, kSubbands, columns.data());
    }
}

void matrix(const float* subbands, int slots, float* rows) {
    std::array<float, kLanes * kSubbands> padded;
    if (slots < kLanes) {
        std::fill(std::copy_n(subbands, slots * kSubbands, padded.begin()), padded.end(), 0);
        subbands = padded.data();
        slots = kLanes;
    }
    for (int slot = 0; slot < slots; slot += kLanes) {
        const int offset = std::min(slot, slots - kLanes) * kSubbands;
        matrixEightSlots(subbands + offset, rows + offset);
    }
}

/// The rows of the 15 slots before lie in front of `row`.
void applyWindow(const float* row, float* pcm) {
    std::array<F32x8, kSubbands / kLanes> sums{};
    float firstOutput = 0;
#pragma GCC unroll 16
    for (int tap = 0; tap < kTaps; ++tap) {
        const float* past = row - tap * kSubbands;
        const float* half = past + tap % 2 * kHalf;
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] +=
                loadVector<F32x8>(half + i % 2 * kLanes) * loadVector<F32x8>(&kWeights[tap * kSubbands + i * kLanes]);
        if (tap % 2 == 1)
            firstOutput += past[0] * kFirstOutputWeights[tap];
    }
    storeVector(pcm, sums[0] + F32x8{firstOutput});
    storeVector(pcm + kLanes, sums[1]);
    storeVector(pcm + 2 * kLanes, __builtin_shufflevector(sums[2], sums[3], 0, 15, 14, 13, 12, 11, 10, 9));
    storeVector(pcm + 3 * kLanes, __builtin_shufflevector(sums[3], sums[2], 0, 15, 14, 13, 12, 11, 10, 9));
}

} // namespace

void synthesise(MpaSynthesisState& state, const float* subbands, int slots, float* pcm) {
    withWidestVectors([&] {
        constexpr int kPast = kPastSlots * kSubbands;
        alignas(F32x8) std::array<float, kPast + kMaxFrameSamples> rows;
        std::copy_n(state.history.begin(), kPast, rows.begin());
        matrix(subbands, slots, &rows[kPast]);
        for (int slot = 0; slot < slots; ++slot)
            applyWindow(&rows[kPast + slot * kSubbands], pcm + slot * kSubbands);
        std::copy_n(&rows[slots * kSubbands], kPast, state.history.begin());
    });
}

} // namespace mpa

DspStatus mpaSynthesisStateInit(MpaSynthesisState** state, void* buffer) {
    return mpa::initFilterBank(DSP_RECORD_KIND_SYNTHESIS_BANK, state, buffer);
}

DspStatus mpaSynthesisFilter(const float* subbands, float* pcm, void* stateBuffer, int32_t mode) {
    if (anyNull(subbands, pcm, stateBuffer))
        return DSP_STATUS_NULL_POINTER;
    if (mode != 1 && mode != 2)
        return DSP_STATUS_BAD_ARGUMENT;
    MpaSynthesisState* state = mpa::findFilterBank(DSP_RECORD_KIND_SYNTHESIS_BANK, stateBuffer);
    if (!state)
        return DSP_STATUS_WRONG_KIND;

    std::array<float, mpa::kSubbands> samples;
    mpa::synthesise(*state, subbands, 1, samples.data());
    for (int i = 0; i < mpa::kSubbands; ++i)
        pcm[i * mode] = samples[i];
    return DSP_STATUS_OK;
}

} // namespace vek
