#include "codecs/speech/g729/taming.h"

#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

constexpr float kLargestGrowth = 60000;

/// The worst of the subframes that hold the samples from `nearest` to `furthest` before the newest.
float worstBetween(const TamingErrors& errors, int32_t nearest, int32_t furthest) {
    return *std::max_element(errors.begin() + std::max(nearest, 0) / kSubframeSamples,
                             errors.begin() + furthest / kSubframeSamples + 1);
}

} // namespace

bool g729TamingTest(PitchLag lag, const TamingErrors& errors) {
    constexpr int32_t kInterpolatorReach = 10;
    const int32_t roundedUp = lag.whole + (lag.thirds > 0 ? 1 : 0);
    return worstBetween(errors, roundedUp - kSubframeSamples - kInterpolatorReach, roundedUp + kInterpolatorReach - 2) >
           kLargestGrowth;
}

void g729TamingUpdate(float pitchGain, int32_t lag, TamingErrors& errors) {
    const float once = 1 + pitchGain * worstBetween(errors, lag - kSubframeSamples, lag - 1);
    // A short lag repeats the start of the subframe itself.
    pushFront(errors, lag < kSubframeSamples ? std::max(once, 1 + pitchGain * once) : once);
}

} // namespace vek::g729
