#include "codecs/speech/g729/pitch_postfilter.h"

#include "codecs/speech/g729/filter_tables.h"
#include "codecs/speech/g729/lag_correlation.h"
#include "codecs/speech/g729/vector_arithmetic.h"
#include "dsp/convolution.h"

#include <optional>

namespace vek::g729 {
namespace {

constexpr float kLeastEnergy = 0.1F;

/// A prediction gain of 3 dB, as a squared normalised correlation.
constexpr double kLeastPeriodicity = 0.5;

/// How well a delayed signal matches the residual.
struct Match {
    float correlation; ///< Not negative.
    float energy;      ///< Of the delayed signal.

    bool beats(const Match& other) const {
        return double{correlation} * correlation * other.energy >
               double{other.correlation} * other.correlation * energy;
    }
};

/// A delay of `whole - eighths / 8` samples.
struct Delay {
    int32_t whole;
    int32_t eighths;
    Match match;
};

/// `signal` delayed by `whole` samples, less the fraction for which `taps` stand.
template <size_t kLength, size_t kTaps>
std::array<float, kLength> delayed(const float* signal, int32_t whole, const std::array<float, kTaps>& taps) {
    std::array<float, kLength> result;
    fltConvolveF32(taps.data(), kTaps, signal - whole + kTaps / 2, kLength + kTaps - 1, result.data(), kLength,
                   kTaps - 1);
    return result;
}

Match matchOf(SubframeView residual, const float* candidate, float energy) {
    return {std::max(dot(residual, candidate), 0.0F), energy};
}

/// The best delay within a sample of the best whole one, unless even that predicts too little.
std::optional<Delay> g729PostfilterPitchSearch(int32_t lag, SubframeView residual) {
    const float energy = energyOf(residual);
    if (energy < kLeastEnergy)
        return {};
    const LagCorrelation peak = g729MaxCorrelationInRange(residual, {lag - 1, lag + 1});
    Delay best{peak.lag, 0, {peak.correlation, energyOf({residual.data() - peak.lag, kSubframeSamples})}};
    if (best.match.correlation <= 0 || best.match.energy < kLeastEnergy)
        return {};

    for (int32_t eighths = 1; eighths < 8; ++eighths) {
        // One more sample serves two delays: the one above the peak and the one below.
        const auto both =
            delayed<kSubframeSamples + 1>(residual.data(), peak.lag + 1, kShortPostfilterInterpolators[eighths - 1]);
        const float sharedEnergy = energyOf(Signal(both).subspan(1, kSubframeSamples - 1));
        if (const Match above = matchOf(residual, &both[0], sharedEnergy + square(both.front()));
            above.beats(best.match))
            best = {peak.lag + 1, eighths, above};
        if (const Match below = matchOf(residual, &both[1], sharedEnergy + square(both.back()));
            below.beats(best.match))
            best = {peak.lag, eighths, below};
    }

    const auto [correlation, delayedEnergy] = best.match;
    if (correlation < kSmallestNormal || delayedEnergy <= kLeastEnergy ||
        double{correlation} * correlation < kLeastPeriodicity * energy * delayedEnergy)
        return {};
    return best;
}

/// The residual at the chosen delay, from the long interpolator where that matches better than the short one did.
Subframe bestDelayedSignal(SubframeView residual, Delay& delay) {
    Subframe signal;
    if (delay.eighths == 0) {
        std::copy_n(residual.data() - delay.whole, kSubframeSamples, signal.begin());
        return signal;
    }
    signal = delayed<kSubframeSamples>(residual.data(), delay.whole, kLongPostfilterInterpolators[delay.eighths - 1]);
    if (const Match refined = matchOf(residual, signal.data(), energyOf(signal)); refined.beats(delay.match)) {
        delay.match = refined;
        return signal;
    }
    return delayed<kSubframeSamples>(residual.data(), delay.whole, kShortPostfilterInterpolators[delay.eighths - 1]);
}

} // namespace

int32_t g729PitchPostfilter(int32_t lag, float weight, SubframeView residual, Subframe& output) {
    return withWidestVectors([&] {
        std::optional<Delay> delay = g729PostfilterPitchSearch(lag, residual);
        if (!delay) {
            std::copy(residual.begin(), residual.end(), output.begin());
            return 0;
        }
        const Subframe past = bestDelayedSignal(residual, *delay);
        const auto [correlation, energy] = delay->match;
        const float share = correlation > energy ? 1 / (1 + weight) : energy / (energy + weight * correlation);
        g729LinearCombination(residual, share, past, 1 - share, output);
        return delay->whole;
    });
}

} // namespace vek::g729
