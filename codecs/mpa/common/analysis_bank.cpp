/*
 * Splits PCM into 32 subbands, one sample of each for every 32 inputs. `analyse` puts the saved
 * history in front of the new PCM, windows each slot into 64 partial sums, and transforms eight
 * slots at a time with one cosine transform. The state carries the last inputs from call to call,
 * so the calls for a channel must come in the order of time, each channel with a state of its own.
 * `mpaAnalysisFilter` checks its arguments and runs the same path for a single slot.
 */
#include "codecs/mpa/common/analysis_bank.h"

#include "codecs/mpa/common/cosine_transforms.h"
#include "codecs/mpa/common/dimensions.h"
#include "codecs/mpa/common/polyphase_window.h"
#include "dsp/alignment.h"
#include "dsp/transpose.h"

#include <algorithm>

// The standard's X and Y begin with the newest sample. Here both stay in the order of time, and the window is reversed.

namespace vek {
namespace mpa {
namespace {

constexpr int kWindowLength = kPolyphaseWindow.size();
constexpr int kPastSamples = kWindowLength - kSubbands;
constexpr int kPartialSums = 2 * kSubbands;

// Reversed to match samples that run from oldest to newest. The division by `kFullScale` is what
// brings 16-bit PCM to a range of 1.
alignas(F32x8) constexpr auto kWeights = constant::tabulate<float, kWindowLength>([](int i) {
    return static_cast<float>(kPolyphaseWindow[kWindowLength - 1 - i]) * kAnalysisWindowScale / kFullScale;
});

// Partial sum i adds the weighted samples i, i + 64, i + 128 and so on to the end of the window.
// The lanes hold neighbouring sums, not neighbouring taps.
void applyWindow(const float* oldest, float* partialSums) {
    for (int first = 0; first < kPartialSums; first += kLanes) {
        F32x8 sums = loadVector<F32x8>(oldest + first) * loadVector<F32x8>(&kWeights[first]);
        for (int tap = first + kPartialSums; tap < kWindowLength; tap += kPartialSums)
            sums += loadVector<F32x8>(oldest + tap) * loadVector<F32x8>(&kWeights[tap]);
        storeVector(partialSums + first, sums);
    }
}

/// Transforms eight slots, one in each lane. The matrix is even about Y[16] and odd about Y[48], which folds the 64
/// sums to 32.
void matrixEightSlots(const float* partialSums, float* subbands) {
    constexpr int kCentre = kSubbands / 2;
    std::array<F32x8, kPartialSums> columns;
    for (int first = 0; first < kPartialSums; first += kLanes)
        loadTransposed(partialSums + first, kPartialSums, &columns[first]);
    // Turns the standard's index, which counts from the newest sample, into the order of time:
    // Y[0] is column 63.
    const auto sumAt = [&](int index) { return columns[kPartialSums - 1 - index]; };

    std::array<F32x8, kSubbands> folded;
    folded[0] = sumAt(kCentre);
    for (int n = 1; n <= kCentre; ++n)
        folded[n] = sumAt(kCentre + n) + sumAt(kCentre - n);
    // For n = 17 this is Y[33] - Y[63], a pair at equal distance from 48. Y[48] itself is left
    // out, because its cosine is 0 in every subband.
    for (int n = kCentre + 1; n < kSubbands; ++n)
        folded[n] = sumAt(kCentre + n) - sumAt(kPartialSums + kCentre - n);

    const auto samples = dctIII(folded);
    for (int first = 0; first < kSubbands; first += kLanes)
        storeTransposed(subbands + first, kSubbands, &samples[first]);
}

} // namespace

void analyse(MpaAnalysisState& state, const float* pcm, int slots, float* subbands) {
    withWidestVectors([&] {
        alignas(F32x8) std::array<float, kPastSamples + kMaxFrameSamples> samples;
        // The inner copy returns the end of the history, which is where the new PCM has to begin.
        std::copy_n(pcm, slots * kSubbands, std::copy_n(state.history.begin(), kPastSamples, samples.begin()));
        // Keeps the newest samples for the next call. After a short call part of them is still old
        // history, which is why they come from the joined array and not from `pcm`.
        std::copy_n(&samples[slots * kSubbands], kPastSamples, state.history.begin());

        alignas(F32x8) std::array<float, kLanes * kPartialSums> partialSums{};
        // Rounded up because `matrixEightSlots` writes eight rows each time: 36 slots need room
        // for 40.
        alignas(F32x8) std::array<float, roundUp(kMaxSlots, kLanes) * kSubbands> rows;
        for (int first = 0; first < slots; first += kLanes) {
            for (int slot = first; slot < std::min(first + kLanes, slots); ++slot)
                applyWindow(&samples[slot * kSubbands], &partialSums[(slot - first) * kPartialSums]);
            matrixEightSlots(partialSums.data(), &rows[first * kSubbands]);
        }
        // Only the rows asked for go out. The surplus lanes of the last group hold zeros or sums
        // of an earlier group.
        std::copy_n(rows.begin(), slots * kSubbands, subbands);
    });
}

} // namespace mpa

DspStatus mpaAnalysisStateInit(MpaAnalysisState** state, void* buffer) {
    return mpa::initFilterBank(DSP_RECORD_KIND_ANALYSIS_BANK, state, buffer);
}

DspStatus mpaAnalysisFilter(const float* pcm, float* subbands, void* stateBuffer, int32_t mode) {
    if (anyNull(pcm, subbands, stateBuffer))
        return DSP_STATUS_NULL_POINTER;
    if (mode != 1 && mode != 2)
        return DSP_STATUS_BAD_ARGUMENT;
    // Reads the record in the buffer, so it has to follow the null check.
    MpaAnalysisState* state = mpa::findFilterBank(DSP_RECORD_KIND_ANALYSIS_BANK, stateBuffer);
    if (!state)
        return DSP_STATUS_WRONG_KIND;

    // With a `mode` of 2 this gathers inputs 0, 2, 4 up to 62, which is one channel of interleaved
    // stereo.
    std::array<float, mpa::kSubbands> samples;
    for (int i = 0; i < mpa::kSubbands; ++i)
        samples[i] = pcm[i * mode];
    mpa::analyse(*state, samples.data(), 1, subbands);
    return DSP_STATUS_OK;
}

} // namespace vek
