/*
 * Applies the overlapping windows on both sides of the transform. Analysis folds the previous and
 * the current frame into one; synthesis unfolds a transformed frame with what the last one left
 * over. The caller keeps `history` and `overlap` between calls, so the frames of a stream must
 * come in order.
 */
#include "codecs/speech/g7221/transform.h"
#include "codecs/speech/g7221/window_tables.h"
#include "dsp/fixed_point.h"
#include "dsp/simd.h"

namespace vek {
namespace {

using namespace g7221;

template <size_t kLength>
void fold(const std::array<int16_t, kLength>& window, const int16_t* samples, int16_t* history,
          int16_t* __restrict out) {
    constexpr size_t kHalf = kLength / 2;
    for (size_t i = 0; i < kHalf; ++i) {
        const size_t up = kHalf + i;
        const size_t down = kHalf - 1 - i;
        const size_t mirror = kLength - 1 - i;
        // The first half folds the old frame outwards from its centre, the second the new one
        // inwards from its ends. At length 320, out[0] uses history[160] and [159], and out[160]
        // uses samples[0] and [319].
        out[i] = roundShiftSat16(window[up] * history[up] + window[down] * history[down], 15);
        out[up] = roundShiftSat16(window[mirror] * samples[i] - window[i] * samples[mirror], 15);
    }
    // This has to follow the loop, which still needs the previous frame.
    std::copy_n(samples, kLength, history);
}

template <size_t kLength>
void unfold(const std::array<int16_t, kLength>& window, const int16_t* folded, int16_t* overlap,
            int16_t* __restrict pcm) {
    constexpr size_t kHalf = kLength / 2;
    for (size_t i = 0; i < kHalf; ++i) {
        const size_t up = kHalf + i;
        const size_t down = kHalf - 1 - i;
        pcm[i] = roundShiftSat16(window[kLength - 1 - i] * overlap[i] + window[i] * folded[down], 13);
        pcm[up] = roundShiftSat16(window[up] * folded[i] - window[down] * overlap[down], 13);
    }
    // Each old value is read in two different rounds, as overlap[i] and as overlap[down], so none
    // may be replaced earlier.
    std::copy_n(folded + kHalf, kHalf, overlap);
}

} // namespace

DspStatus g7221AnalysisWindow(const int16_t* samples, int16_t* history, int16_t* out, int32_t length) {
    if (const DspStatus status = checkFrames(length, samples, history, out))
        return status;
    // The table's type fixes the length at compile time. After the check, the other case can only
    // be 640.
    if (length == k16kHz.frameSamples)
        withWidestVectors([=] { fold(kAnalysisWindow320, samples, history, out); });
    else
        withWidestVectors([=] { fold(kAnalysisWindow640, samples, history, out); });
    return DSP_STATUS_OK;
}

DspStatus g7221SynthesisWindow(const int16_t* transformed, int16_t* overlap, int16_t* pcm, int32_t length) {
    if (const DspStatus status = checkFrames(length, transformed, overlap, pcm))
        return status;
    if (length == k16kHz.frameSamples)
        withWidestVectors([=] { unfold(kSynthesisWindow320, transformed, overlap, pcm); });
    else
        withWidestVectors([=] { unfold(kSynthesisWindow640, transformed, overlap, pcm); });
    return DSP_STATUS_OK;
}

} // namespace vek
