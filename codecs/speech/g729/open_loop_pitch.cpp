#include "codecs/speech/g729/open_loop_pitch.h"

#include "codecs/speech/g729/lag_correlation.h"
#include "codecs/speech/g729/vector_arithmetic.h"

namespace vek::g729 {
namespace {

// No range holds a lag and its double.
constexpr LagRange kShortLags{kMinLag, 39};
constexpr LagRange kMiddleLags{40, 79};
constexpr LagRange kLongLags{80, kMaxLag};

/// A shorter lag wins with this share of a longer one's score.
constexpr float kShortLagAdvantage = 0.85F;

struct Candidate {
    int32_t lag;
    float score;
};

Candidate normalize(LagCorrelation peak, Signal past) {
    return {peak.lag, peak.correlation / std::sqrt(energyOf(past) + 0.01F)};
}

Candidate bestCandidate(Signal frame, LagRange lags) {
    const LagCorrelation peak = g729MaxCorrelationInRange(frame, lags);
    return normalize(peak, {frame.data() - peak.lag, kFrameSamples});
}

/// The weighted speech as two signals of half the rate, so that the frame's even samples and their past at any lag are
/// each contiguous.
class Decimated {
public:
    explicit Decimated(const WeightedSpeech& speech) {
        for (int n = 0; n < kFrameSamples / 2 + kPast; ++n) {
            _phases[0][n] = speech[kMaxLag + 2 * (n - kPast)];
            _phases[1][n] = speech[kMaxLag + 2 * (n - kPast) - 1];
        }
    }

    Candidate bestOfAll(LagRange lags) const {
        const LagCorrelation even = bestOfParity(0, lags);
        const LagCorrelation odd = bestOfParity(1, lags);
        const bool oddWins =
            odd.correlation > even.correlation || (odd.correlation == even.correlation && odd.lag < even.lag);
        return candidate(oddWins ? odd : even);
    }

    /// Tries the even lags, and then the two neighbours of the best.
    Candidate bestOfEven(LagRange lags) const {
        LagCorrelation best = bestOfParity(0, lags);
        for (const int32_t lag : {best.lag + 1, best.lag - 1})
            if (const float correlation = dot(delayed(0), delayed(lag).data()); correlation > best.correlation)
                best = {lag, correlation};
        return candidate(best);
    }

private:
    static constexpr int kPast = kMaxLag / 2;

    Signal delayed(int32_t lag) const { return {&_phases[lag % 2][kPast - lag / 2], kFrameSamples / 2}; }
    Candidate candidate(LagCorrelation peak) const { return normalize(peak, delayed(peak.lag)); }

    /// The range starts with an even lag and ends with an odd one.
    LagCorrelation bestOfParity(int32_t parity, LagRange lags) const {
        const LagCorrelation peak =
            g729MaxCorrelation(delayed(0), delayed(parity).data(), {lags.first / 2, lags.last / 2});
        return {2 * peak.lag + parity, peak.correlation};
    }

    std::array<std::array<float, kPast + kFrameSamples / 2>, 2> _phases;
};

/// A lag gains from one that is about twice or three times as long.
void creditMultiples(Candidate& shorter, Candidate longer, float share) {
    if (std::abs(2 * shorter.lag - longer.lag) < 5)
        shorter.score += share * longer.score;
    if (std::abs(3 * shorter.lag - longer.lag) < 7)
        shorter.score += share * longer.score;
}

} // namespace

int32_t g729OpenLoopPitch(const WeightedSpeech& speech) {
    return withWidestVectors([frame = Signal(speech).last(kFrameSamples)] {
        Candidate best = bestCandidate(frame, kLongLags);
        for (const LagRange lags : {kMiddleLags, kShortLags})
            if (const Candidate shorter = bestCandidate(frame, lags); shorter.score > kShortLagAdvantage * best.score)
                best = shorter;
        return best.lag;
    });
}

int32_t g729OpenLoopPitchFast(const WeightedSpeech& speech) {
    return withWidestVectors([&] {
        const Decimated decimated(speech);
        Candidate best = decimated.bestOfAll(kShortLags);
        Candidate middle = decimated.bestOfAll(kMiddleLags);
        const Candidate longest = decimated.bestOfEven(kLongLags);
        creditMultiples(middle, longest, 0.25F);
        creditMultiples(best, middle, 0.2F);
        for (const Candidate longer : {middle, longest})
            best = longer.score > best.score ? longer : best;
        return best.lag;
    });
}

} // namespace vek::g729
