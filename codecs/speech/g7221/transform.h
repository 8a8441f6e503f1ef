// The modulated lapped transform: a window that folds two frames into one, and a type IV cosine transform.
//
// `length` is 320 or 640, or else DSP_STATUS_BAD_SIZE. The vectors of a window must not overlap.
#pragma once

#include "codecs/speech/g7221/dimensions.h"
#include "dsp/status.h"

namespace vek {

/// Folds `history` and `samples` into `out`; `samples` then become the history.
DspStatus g7221AnalysisWindow(const int16_t* samples, int16_t* history, int16_t* out, int32_t length);

DspStatus g7221DctForward(const int16_t* in, int16_t* out, int32_t length);
DspStatus g7221DctInverse(const int16_t* in, int16_t* out, int32_t length);

/// Unfolds the first half of `transformed` with the length / 2 values of `overlap`, which the second half replaces.
DspStatus g7221SynthesisWindow(const int16_t* transformed, int16_t* overlap, int16_t* pcm, int32_t length);

namespace g7221 {

template <class... Element>
constexpr DspStatus checkFrames(int32_t length, Element*... frames) {
    if (anyNull(frames...))
        return DSP_STATUS_NULL_POINTER;
    return length == k16kHz.frameSamples || length == k32kHz.frameSamples ? DSP_STATUS_OK : DSP_STATUS_BAD_SIZE;
}

} // namespace g7221
} // namespace vek
