/*
 * Dequantises the LFE samples of a frame and brings them to the full rate, either through the
 * low-pass filter with history kept between frames, or by upsampling without history.
 */
#include "codecs/mpa/multichannel/lfe.h"

#include "codecs/mpa/common/layer2_codes.h"
#include "dsp/convolution.h"

#include <algorithm>

namespace vek::mpa {

LfeValues mpaMcDecodeLfe(const LfeCodes& codes) {
    LfeValues values{};
    if (const QuantizationClass* quantizer = codes.allocation)
        for (int i = 0; i < kLfeSamples; ++i)
            values[i] = static_cast<float>(codes.samples[i] - quantizer->middle()) *
                        stepSize(quantizer->steps, codes.scaleFactor);
    return values;
}

void interpolateLfe(const LfeValues& values, LfeHistory& history, std::span<float, kMaxFrameSamples> pcm) {
    std::copy(history.end() - kLfeTapsPerPhase, history.end(), history.begin());
    std::copy(values.begin(), values.end(), history.begin() + kLfeTapsPerPhase);
    for (int i = 0; i < kMaxFrameSamples; ++i) {
        // The first value at or after output i, and its distance from i. For i = 1 that is value 1
        // at phase 95; for i = 1151 it is value 12 at phase 1, whose five taps end at history[16],
        // the last element.
        const int first = (i + kLfeDecimation - 1) / kLfeDecimation;
        const int phase = first * kLfeDecimation - i;
        pcm[i] = 0;
        for (int tap = 0; tap < kLfeTapsPerPhase; ++tap)
            pcm[i] += history[first + tap] * kLfeFilter[tap * kLfeDecimation + phase];
    }
}

void insertLfeZeros(const LfeValues& values, std::span<float, kMaxFrameSamples> pcm) {
    constexpr int32_t kPhase = 0;
    int32_t written = 0;
    fltUpsampleF32(values.data(), kLfeSamples, pcm.data(), &written, kLfeDecimation, &kPhase);
}

} // namespace vek::mpa
