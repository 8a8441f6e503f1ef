// The Layer III quantizer, ISO/IEC 11172-3 clause 2.4.3.4.7, and the search for the step of each band.
//
// At step s a line x becomes the integer i = |x|^(3/4) * 2^(-3s/16) - 0.0946, rounded, and is heard as
// i^(4/3) * 2^(s/4). The step of a band is its global gain less 210, and less what its scale factor adds.
#pragma once

#include "codecs/mpa/encoder/layer3_granule.h"
#include "codecs/mpa/encoder/logarithms.h"
#include "dsp/constant_math.h"
#include "dsp/status.h"

#include <span>

namespace vek {

/// dst[i] = |src[i]|^(3/4). Warns when either array is off a 16-byte boundary.
DspStatus mpaPowThreeQuarters(const float* src, float* dst, int32_t len);

namespace mpa::encoder {

inline constexpr int kFinestStep = -210;
inline constexpr int kCoarsestStep = kFinestStep + 255;

/// The lines of one channel, as the quantizer works on them.
struct LineMagnitudes {
    alignas(F32x8) GranuleLines absLines;
    alignas(F32x8) GranuleLines lines34; ///< To the power of 3/4, and later amplified by the scale factors.
};

struct StepLimits {
    int lower; ///< A finer step gives values too large for the Huffman tables.
    int upper; ///< This step gives only zeros.
};

struct BandStep {
    StepLimits limits;
    float peak; ///< Of `lines34`; 0 for a band that is not coded.
    int step;
    int largest; ///< The peak as it is quantized at that step.

    void moveTo(int newStep);
};

inline constexpr auto kSixteenthsOfOctave =
    constant::tabulate<float, 16>([](int i) { return constant::pow(constant::root(2, 16), i); });

/// 2^(sixteenths / 16).
constexpr float powerOfTwo(int sixteenths) {
    return kSixteenthsOfOctave[sixteenths & 15] * exactExp2(sixteenths >> 4);
}

void takeMagnitudes(const GranuleLines& xr, LineMagnitudes& lines);

/// The limits for lines whose largest is `peak` to the power of 4/3.
StepLimits mpaL3EstimateGlobalGain(float peak);

/// For each band of `steps`, the step that keeps its noise near its threshold.
void mpaL3SearchBandSteps(const GranuleChannel& channel, const LineMagnitudes& lines, std::span<BandStep> steps);

/// Quantizes all lines at one step.
void quantizeLines(const LineMagnitudes& lines, int step, GranuleChannel& channel);

/// The energy of the error in each band when its lines are quantized at `step` and heard at `heardSteps`.
PerBand<float> measureNoise(const LineMagnitudes& lines, const GranuleBands& bands, int step,
                            const PerBand<int>& heardSteps);

} // namespace mpa::encoder
} // namespace vek
