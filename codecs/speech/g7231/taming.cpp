/*
 * Keeps a bound on how far an error in the past excitation can have grown, in zones of half a
 * subframe, and turns it into a limit on the pitch gains. The limit is read before a subframe's
 * search, and the zones are updated afterwards with the gain and lag it chose.
 */
#include "codecs/speech/g7231/taming.h"

#include "codecs/speech/g7231/adaptive_gain_tables.h"
#include "codecs/speech/g7231/arithmetic.h"

namespace vek::g7231 {
namespace {

constexpr int kZoneSamples = kSubframeSamples / 2;

/// Zone 0 holds the samples 1 to 30 back, and so on.
constexpr int zoneOf(int samplesBack) {
    return std::max(samplesBack - 1, 0) / kZoneSamples;
}

} // namespace

GainBounds tamedGainBounds(const int32_t* errors, int lowestLag, int highestLag, bool sine) {
    constexpr int32_t kThreshold = 0x40000000;
    constexpr GainBounds kWeakGains = {51, 93};
    constexpr int kReach = kPitchTaps / 2;
    // The zones span every sample that the pitch taps can touch, from the subframe's last sample
    // at the lowest lag to its first at the highest.
    const int32_t worst = *std::max_element(errors + zoneOf(lowestLag - kReach - (kSubframeSamples - 1)),
                                            errors + zoneOf(highestLag + kReach) + 1);
    if (sine || worst > kThreshold)
        return kWeakGains;
    // A worst error of 0x3F000000 leaves a margin of 2, which allows 51 + 8 = 59 and 93 + 16 = 109
    // gains, if the tables have as many.
    const int margin = (kThreshold - worst) >> 23;
    return {std::min(kWeakGains.shortLagGains + 4 * margin, kShortLagGainCount),
            std::min(kWeakGains.adaptiveGains + 8 * margin, kAdaptiveGainCount)};
}

void g7231UpdateTamingError(TamingErrors& errors, int gainIndex, int openLoopLag, int lagOffset, Rate rate) {
    const TamingGain& gains = kTamingGains[gainIndex];
    const int16_t gain =
        usesShortLagGains(openLoopLag, rateCodeOf(rate)) ? gains.ofShortLagGains : gains.ofAdaptiveGains;
    const auto grown = [&](int zone) {
        return saturate32(4 * int64_t{g7231MultiplySat32x16(errors[std::max(zone, 0)], gain)} + kInitialTamingError);
    };

    // Each half of the subframe is copied from two zones, or from one when the lag is a whole number of them.
    const int lag = centreLag(openLoopLag, lagOffset);
    const int zone = zoneOf(lag);
    int32_t older = grown(zone);
    int32_t newer = grown(zone - 1);
    // A lag of 75 takes the older half from zones 2 and 1 and the newer from 1 and 0. At 45 the
    // newer half repeats the older one's source, so both get the same error.
    if (lag % kZoneSamples != 0) {
        older = std::max(older, newer);
        newer = zone == 1 ? older : std::max(newer, grown(zone - 2));
    }
    errors = {newer, older, errors[0], errors[1], errors[2]};
}

} // namespace vek::g7231
